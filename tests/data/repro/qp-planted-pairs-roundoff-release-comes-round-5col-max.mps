NAME planted
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 L r1
 G r2
 G r3
 G r4
COLUMNS
 x0 obj -7701.2939453125
 x0 r0 1.5
 x0 r1 0.75
 x0 r3 2500.0
 x0 r4 -30000000000.0
 x1 obj 23500.0
 x1 r0 0.5
 x2 obj -17499999994535.766
 x2 r0 10000000000.0
 x2 r1 -2.0
 x2 r2 2.5
 x2 r3 -27500.0
 x2 r4 -1000000000.0
 x3 obj 17500000014173.707
 x3 r0 -10000000000.0
 x3 r1 -0.75
 x3 r3 2500.0
 x3 r4 1000000000.0
 x4 obj 15409.0576171875
 x4 r0 2.0
 x4 r2 1.0
 x4 r3 -17500.0
 x4 r4 7500000000.0
RHS
 rhs r0 23750000005.3125
 rhs r1 -0.25
 rhs r2 2.3125
 rhs r3 -59375.0
 rhs r4 -3312500002.0
RANGES
 rng r0 2.75
 rng r2 3.5
 rng r3 1.25
 rng r4 2.75
BOUNDS
 LO bnd x0 -1.0
 UP bnd x0 1.75
 LO bnd x1 0.375
 UP bnd x1 1.625
 FR bnd x2
 LO bnd x3 -3.25
 UP bnd x3 0.0
 FR bnd x4
QUADOBJ
 x0 x0 -1000.0
 x1 x0 2000.0
 x1 x1 -13000.0
 x2 x1 -3000.0
 x2 x2 -1000.0
 x3 x0 1000.0
 x3 x1 -8000.0
 x3 x2 -2000.0
 x3 x3 -5000.0
 x4 x0 2000.0
 x4 x1 -7000.0
 x4 x2 -1000.0
 x4 x3 -4000.0
 x4 x4 -7000.0
ENDATA
