NAME gap
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 L r2
COLUMNS
 x0 obj 3.0
 x0 r0 50000.0
 x1 obj 2.0
 x1 r1 1000000000.0
 x1 r2 1.0
 x2 obj 0.0
 x3 obj 0.0
 x3 r0 225000.0
 x4 obj -1.0
 x4 r0 400000000000000.0
 x5 obj 0.0
RHS
 rhs r0 1300000.0
 rhs r1 1.0
BOUNDS
 LO bnd x0 2.0
 FR bnd x1
 MI bnd x2
 UP bnd x2 6.0
 FR bnd x3
 FR bnd x4
 MI bnd x5
 UP bnd x5 -1.0
ENDATA
