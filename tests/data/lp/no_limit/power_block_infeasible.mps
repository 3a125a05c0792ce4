NAME campaign
ROWS
 N obj
 L r0
 L r1
 G r2
 L r3
COLUMNS
 x0 obj 0.0
 x0 r2 1.0
 x0 r3 1.0
 x1 obj -1.0
 x1 r1 2.0
 x2 obj 0.0
 x2 r1 -1.0
 x3 obj 3.0
 x3 r0 -1.5
 x4 obj 2.0
 x4 r0 2.0
 x4 r1 -2.0
 x5 obj 0.0
 x5 r0 -2.0
 x6 obj 9.0
 x6 r0 4.0
 x6 r1 1.0
RHS
 rhs r0 -25.5
 rhs r1 -2.0
 rhs r2 4.0
 rhs r3 3.0
BOUNDS
 FR bnd x0
 UP bnd x1 4.0
 LO bnd x2 1.0
 FR bnd x3
 LO bnd x4 -1.0
 MI bnd x5
 UP bnd x5 6.0
 MI bnd x6
 UP bnd x6 -2.0
ENDATA
