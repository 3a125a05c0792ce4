NAME bigrows
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 L r4
 G r5
 G r6
 G r7
 G r8
 E r9
COLUMNS
 x0 obj 649999999998.6875
 x0 r1 -100000000000.0
 x0 r3 1.5
 x0 r5 -7000000000000.0
 x0 r6 -1000000000000.0
 x0 r8 -0.25
 x0 r9 -0.25
 x1 obj 2.0
 x1 r5 3.0
 x2 obj 1.5
 x2 r3 -3.0
 x2 r4 -0.75
 x2 r6 1.25
 x2 r9 -1.75
 x3 obj 10.25
 x3 r1 -2.0
 x3 r2 -0.5
 x3 r5 0.75
 x3 r8 -1.75
 x4 obj -5.9375
 x4 r0 -1.0
 x4 r2 -1.0
 x4 r3 0.5
 x4 r6 1.5
 x4 r8 -0.5
 x4 r9 2.25
 x5 obj -15.4375
 x5 r7 -1.0
 x5 r9 0.25
 x6 obj 38249999999.875
 x6 r0 -700000000.0
 x6 r2 2.5
 x6 r3 -70000000000.0
 x6 r4 30000000000.0
 x6 r5 -2.5
 x6 r7 -1000000000.0
 x6 r8 -7000000000000.0
 x7 obj -7.25
 x7 r4 -0.5
 x7 r6 -1.0
 x8 obj 7.375
 x8 r4 1.75
 x8 r7 -0.75
 x8 r9 -1.5
 x9 obj 0.375
 x9 r3 -1.0
 x9 r4 3.0
 x10 obj -7.5
 x10 r0 1.0
 x10 r4 -1.0
 x11 obj 3.6875
 x11 r1 -2.75
 x11 r3 2.5
 x11 r7 0.75
RHS
 rhs r0 87499998.625
 rhs r1 -12500000005.65625
 rhs r2 -2.625
 rhs r3 8750000009.0
 rhs r4 -3749999998.0625
 rhs r5 -875000000002.3438
 rhs r6 -125000000002.75
 rhs r7 125000001.09375
 rhs r8 874999999994.625
 rhs r9 -0.15625
RANGES
 rng r0 3.0
 rng r2 3.25
 rng r3 1.25
 rng r5 2.5
 rng r8 4.25
BOUNDS
 LO bnd x0 0.125
 LO bnd x1 -3.375
 UP bnd x1 -0.875
 FR bnd x2
 LO bnd x3 -0.375
 UP bnd x3 3.125
 LO bnd x4 -1.0
 LO bnd x5 -1.5
 UP bnd x5 0.5
 LO bnd x6 -0.625
 UP bnd x6 1.625
 LO bnd x7 -2.0
 UP bnd x7 -0.25
 FX bnd x8 0.75
 LO bnd x9 -1.125
 UP bnd x9 1.375
 LO bnd x10 -4.125
 UP bnd x10 -1.875
 LO bnd x11 0.875
 UP bnd x11 3.375
QUADOBJ
 x2 x2 -2.0
 x2 x4 4.0
 x3 x3 -2.0
 x3 x5 4.0
 x4 x4 -8.0
 x5 x5 -9.0
 x5 x6 -2.0
 x6 x6 -5.0
 x6 x7 2.0
 x7 x7 -5.0
 x7 x9 -1.0
 x9 x9 -1.0
 x10 x10 -4.0
 x11 x11 -1.0
ENDATA
