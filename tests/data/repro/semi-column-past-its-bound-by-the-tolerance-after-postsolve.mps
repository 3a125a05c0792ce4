NAME s2
OBJSENSE
    MAX
ROWS
 N obj
 E r1
COLUMNS
 x0 obj 1
 x0 r1 -1
 x2 obj 1
 x2 r1 -1
 x3 obj 0
 x3 r1 1
RHS
 rhs r1 -1.999999
BOUNDS
 LI bnd x0 0
 UI bnd x0 3
 LI bnd x2 0
 UI bnd x2 3
 LO bnd x3 1
 SC bnd x3 2
ENDATA
