NAME campaign
ROWS
 N obj
 G r0
 G r1
 E r2
 G r3
 L r4
COLUMNS
 x0 obj 3.0
 x0 r1 5e-11
 x1 obj 0.0
 x1 r1 1.0
 x1 r3 1.0
 x2 obj -1.0
 x2 r0 2.25
 x2 r2 0.5
 x2 r4 2.0
 x3 obj 0.0
 x4 obj 2.5
 x5 obj 3.0
 x5 r1 4.0
 x5 r2 3.0
 x5 r4 4.0
 x6 obj 1.0
RHS
 rhs r0 4.5
 rhs r1 9.0
 rhs r2 7.0
 rhs r3 -1.0
 rhs r4 15.0
RANGES
 rng r0 3.0
BOUNDS
 MI bnd x0
 UP bnd x0 3.0
 MI bnd x1
 UP bnd x1 3.0
 FR bnd x2
 LO bnd x4 -2.0
 UP bnd x4 3.0
 LO bnd x5 1.0
 UP bnd x6 5.0
ENDATA
