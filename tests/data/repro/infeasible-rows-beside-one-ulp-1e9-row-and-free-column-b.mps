NAME freecol
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 G r1
 L r2
 E r3
COLUMNS
 x1 obj 0
 x1 r0 1
 x1 r3 -3
 x6 obj 0
 x6 r1 -1000000000
 x6 r2 -1000000000
 x9 obj -3
RHS
 rhs r0 0.5
 rhs r1 -1000000000
 rhs r2 -1000000001
 rhs r3 -6.5
 rhs obj 2.5
BOUNDS
 UP bnd x1 3
 LO bnd x6 1
 FR bnd x9
ENDATA
