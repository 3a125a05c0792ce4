NAME onecolrow
ROWS
 N obj
 L r0
 E r1
 E r2
 L r3
COLUMNS
 x0 obj 1
 x0 r1 -3
 x1 obj 1
 x2 obj 1
 x3 obj 1
 x3 r1 -3
 x4 obj 1
 x5 obj 1
 x6 obj 1
 x6 r2 2
 x6 r3 2000000000
 x7 obj 1
 x7 r0 1
 x8 obj 1
 x9 obj 1
 x10 obj 1
 x11 obj 1
 x11 r1 -3
 x12 obj 1
RHS
 rhs r0 -0.25
 rhs r1 0.5
 rhs r2 2
 rhs r3 1999999999.9999998
 rhs obj 2.5
RANGES
 rng r1 -2
BOUNDS
 MI bnd x0
 FX bnd x2 -3
 MI bnd x3
 UP bnd x3 3
 MI bnd x4
 UP bnd x4 4.5
 MI bnd x5
 UP bnd x5 2
 LO bnd x6 1
 UP bnd x6 5.5
 FR bnd x8
 MI bnd x9
 LO bnd x10 -2
 UP bnd x10 4
 MI bnd x11
 FR bnd x12
ENDATA
