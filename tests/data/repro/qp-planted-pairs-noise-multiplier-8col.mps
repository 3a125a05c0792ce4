NAME planted
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 G r1
 E r2
 E r3
 L r4
COLUMNS
 x0 obj 15000046.25
 x0 r1 -22500.0
 x0 r2 -3.0
 x0 r3 -10000000.0
 x1 obj 2499997.75
 x1 r2 -10000000.0
 x2 obj -14999983.205777407
 x2 r0 300000000.0
 x2 r1 -10000000000.0
 x2 r3 10000000.0
 x3 obj 36.955777406692505
 x3 r0 -300000000.0
 x3 r1 -37500.0
 x3 r3 2.0
 x4 obj -2499931.5027258396
 x4 r2 10000000.0
 x4 r4 2750000000.0
 x5 obj -55.50338786840439
 x5 r0 825000000.0
 x5 r1 -75000.0
 x5 r2 0.5
 x5 r3 -2.25
 x6 obj 6.225290298461914
 x6 r2 2.5
 x6 r3 -1.75
 x6 r4 2000000000.0
 x7 obj 41.94133388996124
 x7 r0 450000000.0
 x7 r1 10000000000.0
RHS
 rhs r0 -1556250000.0
 rhs r1 -13749955000.5
 rhs r2 8749994.9375
 rhs r3 5000008.34375
 rhs r4 500000000.0
RANGES
 rng r0 1.5
 rng r1 2.0
BOUNDS
 LO bnd x0 -1.5
 UP bnd x0 1.75
 LO bnd x1 -0.375
 UP bnd x1 1.625
 FR bnd x2
 FR bnd x3
 FX bnd x4 1.0
 LO bnd x5 -2.0
 UP bnd x5 -0.75
 LO bnd x6 -2.125
 UP bnd x6 -1.125
 LO bnd x7 -1.375
 UP bnd x7 0.625
QUADOBJ
 x0 x0 -18.0
 x1 x1 -11.0
 x2 x0 3.0
 x2 x1 -9.0
 x2 x2 -18.0
 x3 x0 -11.0
 x3 x1 1.0
 x3 x2 -2.0
 x3 x3 -14.0
 x4 x0 -5.0
 x4 x1 1.0
 x4 x2 -9.0
 x4 x3 -1.0
 x4 x4 -31.0
 x5 x0 14.0
 x5 x1 -7.0
 x5 x2 -6.0
 x5 x3 8.0
 x5 x4 15.0
 x5 x5 -20.0
 x7 x0 -8.0
 x7 x1 1.0
 x7 x2 -5.0
 x7 x3 -9.0
 x7 x4 -12.0
 x7 x5 10.0
 x7 x7 -12.0
ENDATA
