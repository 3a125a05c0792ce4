NAME freecol
ROWS
 N obj
 L r0
 E r1
 G r2
 G r3
 L r5
COLUMNS
 x0 obj 0
 x0 r0 4000000000
 x0 r1 4
 x0 r3 1
 x0 r5 1
 x6 obj -3
 x9 obj 0
 x9 r1 1
 x9 r2 -2
 x9 r3 -2
 x10 obj 2
 x10 r0 4000000000
 x10 r3 -1
RHS
 rhs r0 -23000000000
 rhs r1 -13
 rhs r2 -3
 rhs r3 -4
 rhs r5 -4
 rhs obj -4
BOUNDS
 FR bnd x0
 FR bnd x6
 LO bnd x9 1
 UP bnd x9 2
 FR bnd x10
ENDATA
