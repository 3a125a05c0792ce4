NAME lp
ROWS
 N obj
 G r0
 E r1
 L r2
 N r3
 G r4
 G r5
 N r6
COLUMNS
 x0 obj -0.1875
 x0 r0 0.25
 x1 obj 2.125
 x1 r0 3.0
 x1 r2 -300000.0
 x1 r3 250.0
 x1 r5 -25000000000.0
 x2 obj 2.0
 x3 obj -1.25
 x4 obj 3.5
 x4 r1 300000.0
 x4 r2 -525000.0
 x4 r3 2000.0
 x4 r4 -1.75
 x5 obj -0.75
 x5 r3 -750.0
 x5 r5 -10000000000.0
 x6 obj -1.8125
 x6 r0 0.75
 x6 r1 -300000.0
 x7 obj -2.0
 x7 r2 225000.0
 x7 r4 1.0
 x7 r5 5000000000.0
 x8 obj 6.5
 x8 r1 675000.0
 x8 r4 0.5
 x8 r6 50000.0
RHS
 rhs r0 -5.0625
 rhs r1 -1312500.0
 rhs r2 1200000.0
 rhs r4 1.5625
 rhs r5 13750000000.0
RANGES
 rng r0 1.0
BOUNDS
 MI bnd x0
 UP bnd x0 0.0
 FR bnd x1
 LO bnd x2 -1.0
 FX bnd x3 0.0
 MI bnd x4
 UP bnd x4 -1.75
 LO bnd x5 2.0
 UP bnd x5 4.25
 MI bnd x6
 UP bnd x6 -0.75
 MI bnd x7
 UP bnd x7 -0.75
 LO bnd x8 -1.5
ENDATA
