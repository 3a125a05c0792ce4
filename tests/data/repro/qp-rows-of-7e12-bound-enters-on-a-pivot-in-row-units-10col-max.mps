NAME bigrows
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 E r1
 E r2
 E r3
 G r4
 G r5
 L r6
 G r7
 L r8
 G r9
 G r10
COLUMNS
 x0 obj -2.6875
 x0 r4 -1.75
 x0 r5 1.25
 x0 r8 -2.5
 x0 r9 1.5
 x1 obj 6597499999998.0
 x1 r0 -7000000000.0
 x1 r1 30000000000.0
 x1 r2 -2.25
 x1 r5 -7000000000000.0
 x1 r7 -700000000000.0
 x1 r8 -7000000000000.0
 x2 obj 1.0
 x2 r2 0.5
 x3 obj 0.125
 x3 r2 0.25
 x3 r3 1.0
 x3 r4 -1.0
 x3 r8 -0.25
 x3 r9 2.0
 x4 obj 1.5
 x4 r1 -1.5
 x4 r3 -0.75
 x4 r7 -0.25
 x5 obj -1.0625
 x5 r0 -0.25
 x5 r1 0.25
 x5 r3 -0.25
 x6 obj -6.3125
 x6 r3 -0.75
 x6 r4 3.0
 x6 r5 -1.75
 x6 r6 -1.25
 x6 r8 -2.25
 x7 obj 1.0625
 x7 r7 -2.25
 x7 r9 -1.25
 x7 r10 2.75
 x8 obj 2.0625
 x8 r4 1.5
 x8 r5 -2.25
 x9 obj 2499999996.25
 x9 r1 -1.25
 x9 r2 2.25
 x9 r3 -10000000000.0
 x9 r4 3000000000.0
 x9 r6 -1000000000.0
 x9 r7 2.75
 x9 r9 10000000000.0
 x9 r10 1.75
RHS
 rhs r0 1749999999.34375
 rhs r1 -7499999998.0
 rhs r2 0.71875
 rhs r3 1250000000.125
 rhs r4 -375000001.3125
 rhs r5 1750000000002.8438
 rhs r6 125000001.5625
 rhs r7 175000000001.90625
 rhs r8 1750000000006.9375
 rhs r9 -1250000004.15625
 rhs r10 -2.625
RANGES
 rng r0 2.75
 rng r4 1.5
 rng r9 2.0
 rng r10 1.25
BOUNDS
 FX bnd x0 -1.5
 FX bnd x1 -0.25
 LO bnd x2 0.125
 UP bnd x2 1.625
 FX bnd x3 -1.5
 LO bnd x4 -1.125
 LO bnd x5 0.625
 UP bnd x5 3.375
 FR bnd x6
 LO bnd x7 -2.875
 UP bnd x7 0.875
 FR bnd x8
 FR bnd x9
QUADOBJ
 x1 x1 -1.0
 x3 x3 -1.0
 x5 x5 -2.0
 x6 x6 -4.0
 x9 x9 -4.0
ENDATA
