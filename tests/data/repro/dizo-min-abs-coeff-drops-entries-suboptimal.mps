NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
 G r2
 E r3
 E r4
 G r5
 G r6
COLUMNS
 x0 obj -3.0
 x0 r6 5e-06
 x1 obj 3000.0
 x1 r1 20000000.0
 x1 r3 10.0
 x1 r6 -0.015000000000000003
 x2 obj 0.0
 x3 obj 300.0
 x3 r0 100.0
 x3 r1 3000000.0
 x3 r4 100000.0
 x3 r5 0.0030000000000000005
 x3 r6 0.0030000000000000005
 x4 obj 0.0
 x4 r1 1000.0
 x4 r3 0.004
 x4 r6 1.0000000000000002e-06
 x5 obj -3000.0
 x5 r2 0.0005
 x5 r3 -20.0
 x5 r4 2000000.0
 x6 obj -20.0
 x6 r2 -1.9999999999999998e-05
 x6 r4 30000.0
 x6 r5 -0.0002
 x6 r6 5e-05
RHS
 rhs r0 -2.0
 rhs r2 -6e-06
 rhs r3 0.11
 rhs r4 11000.0
 rhs r5 -0.00012000000000000002
 rhs r6 -8.5e-05
RANGES
 rng r1 50000.0
 rng r5 3.000000000000001e-05
 rng r6 5e-05
BOUNDS
 LO bnd x0 -3.0
 FR bnd x1
 UP bnd x2 50000.0
 LO bnd x3 -0.05
 UP bnd x3 0.02
 LO bnd x4 20.0
 MI bnd x5
 UP bnd x5 1e+25
 MI bnd x6
 UP bnd x6 0.4
ENDATA
