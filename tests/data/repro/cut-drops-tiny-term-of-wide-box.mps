NAME ONEROW
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 x0 obj -1
 x0 r0 -1000000000
 x3 obj -4
 x3 r0 -1000000001
 x4 obj -4
 x4 r0 -300000000
 x5 obj -1
 x5 r0 1
RHS
 rhs r0 -300000000
BOUNDS
 BV bnd x0
 LI bnd x3 0
 UI bnd x3 2
 LI bnd x4 -1
 UI bnd x4 1
 LO bnd x5 1
 UI bnd x5 2000000000
ENDATA
