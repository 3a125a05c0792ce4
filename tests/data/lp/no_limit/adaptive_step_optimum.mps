NAME campaign
ROWS
 N obj
 G r0
 L r1
 G r2
 G r3
 L r4
 G r5
COLUMNS
 x0 obj -300.0
 x0 r2 1.0
 x0 r5 30.000000000000004
 x1 obj 0.1
 x1 r1 400.0
 x1 r2 0.004
 x1 r3 -200.0
 x1 r5 0.010000000000000002
 x2 obj 10.0
 x2 r0 -1500.0
 x2 r1 -20000.0
 x2 r4 22.5
 x2 r5 1.0
 x3 obj -2.0
 x3 r0 50.0
 x3 r1 -1500.0
 x3 r2 -0.02
 x3 r3 -2000.0
 x3 r5 -0.1
 x4 obj 0.0
 x4 r0 0.4
 x4 r1 1.0
 x4 r2 -1.5e-05
 x4 r4 -0.0015
 x4 r5 0.0004
 x5 obj -0.004
 x5 r1 1.0
 x5 r2 1e-05
 x5 r4 -0.003
RHS
 rhs r0 -2150.0
 rhs r1 -14500.0
 rhs r2 0.035
 rhs r3 6000.0
 rhs r4 0.5
 rhs r5 0.4
RANGES
 rng r2 0.019999999999999997
 rng r3 5000.0
BOUNDS
 LO bnd x0 0.05
 UP bnd x0 0.07
 LO bnd x1 -50.0
 LO bnd x2 0.2
 UP bnd x2 0.6
 MI bnd x3
 UP bnd x3 2.0
 LO bnd x4 -6000.0
 UP bnd x4 1000.0
 MI bnd x5
 UP bnd x5 8000.0
ENDATA
