NAME lp
ROWS
 N obj
 G r0
 L r1
 L r3
 G r4
 L r7
COLUMNS
 x3 obj 4.75
 x3 r1 -300000000.0
 x3 r4 -17500.0
 x3 r7 250.0
 x4 obj -0.0625
 x4 r0 -825000000.0
 x4 r1 -300000000.0
 x4 r3 3000000000.0
 x6 obj 1.0
RHS
 rhs r0 2475000000.0
 rhs r1 950000000.0
 rhs r3 -9000000000.0
 rhs r4 -22500.0
 rhs r7 5437.5
BOUNDS
 FR bnd x3
 LO bnd x4 -3.0
 UP bnd x6 5.0
ENDATA
