NAME campaign
ROWS
 N obj
 E r0
 E r1
 E r2
 L r3
 G r4
 L r5
COLUMNS
 x0 obj 40.0
 x0 r0 200.0
 x0 r1 -0.03
 x0 r2 5000.0
 x0 r3 200.0
 x0 r4 0.5
 x1 obj -400.0
 x1 r0 3000.0
 x1 r1 0.22500000000000003
 x1 r2 -300000.0
 x1 r5 -0.15
 x2 obj -400.0
 x2 r0 2250.0
 x2 r3 500.0
 x2 r5 0.1
 x3 obj -3.0
 x3 r0 20.0
 x3 r2 -1000.0
 x3 r5 -0.001
 x4 obj 0.01
 x4 r0 0.4
 x4 r1 -1e-05
 x4 r3 0.3
 x5 obj 0.001
 x5 r1 -2e-06
 x5 r3 0.02
 x5 r5 -1.5e-06
RHS
 rhs r0 140.0
 rhs r1 -0.004
 rhs r2 500.0
 rhs r3 110.0
 rhs r4 -0.05
 rhs r5 -0.006931769231
RANGES
 rng r4 0.4
BOUNDS
 LO bnd x0 -0.2
 UP bnd x0 0.3
 FR bnd x1
 MI bnd x2
 UP bnd x2 0.02
 FR bnd x3
 LO bnd x4 200.0
 LO bnd x5 -3000.0
ENDATA
