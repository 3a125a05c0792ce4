NAME planted
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 G r5
 G r6
 L r7
 G r8
 G r9
COLUMNS
 x0 obj -1000.0
 x0 r1 3.0
 x0 r3 2.5
 x0 r6 -0.25
 x1 obj -437.5
 x1 r0 -1.25
 x1 r1 2.5
 x2 obj 20125.0
 x3 obj 138125.0
 x3 r0 1.0
 x3 r3 0.75
 x3 r6 0.5
 x3 r7 0.25
 x4 obj 107687.5
 x4 r1 -1.25
 x4 r2 -3.0
 x4 r3 -1.5
 x4 r5 -3.0
 x5 obj -250.0
 x5 r5 -2.0
 x5 r6 1.0
 x6 obj 0.0
 x7 obj 6750.0
 x7 r4 -2.0
 x7 r7 2.5
 x7 r9 1.0
 x8 obj -24250.0
 x8 r0 3.0
 x8 r2 0.5
 x8 r5 -2.25
 x8 r8 -2.25
 x9 obj 56250.0
 x9 r8 -0.25
 x10 obj -24500.0
 x10 r4 1.75
 x10 r6 1.75
 x10 r8 -1.75
 x11 obj -95750.0
 x11 r0 -1.0
 x11 r4 2.25
 x11 r7 -1.0
 x11 r9 -1.5
 x12 obj -60625.0
 x12 r1 -2.0
 x12 r4 0.25
 x12 r5 -0.25
 x13 obj 86875.0
RHS
 rhs r0 2500000002.5
 rhs r1 -7999999997.25
 rhs r2 -5.1875
 rhs r3 -2500000001.4375
 rhs r4 3999999995.71875
 rhs r5 -0.15625
 rhs r6 249999998.8125
 rhs r7 -4999999997.6875
 rhs r8 -1.84375
 rhs r9 -1999999997.1875
RANGES
 rng r1 1.0
 rng r2 3.5
 rng r4 2.25
 rng r5 3.0
 rng r6 3.25
 rng r8 3.0
BOUNDS
 LO bnd x0 -1000000000.0
 LO bnd x1 -2000000000.0
 UP bnd x1 0.0
 FX bnd x2 1.0
 LO bnd x3 0.5
 UP bnd x3 1.75
 LO bnd x4 -1.0
 UP bnd x4 2.0
 LO bnd x5 -0.75
 UP bnd x5 1.0
 FR bnd x6
 LO bnd x7 -2000000000.0
 LO bnd x8 -1.125
 UP bnd x8 0.375
 LO bnd x9 0.75
 UP bnd x9 3.0
 FR bnd x10
 FR bnd x11
 LO bnd x12 -3.25
 UP bnd x12 -0.25
 LO bnd x13 0.25
 UP bnd x13 3.0
QUADOBJ
 x2 x2 -10000.0
 x3 x2 5000.0
 x3 x3 -32000.0
 x4 x2 -9000.0
 x4 x3 -8000.0
 x4 x4 -26000.0
 x8 x2 -3000.0
 x8 x3 2000.0
 x8 x4 10000.0
 x8 x8 -14000.0
 x9 x2 -6000.0
 x9 x3 -1000.0
 x9 x4 -20000.0
 x9 x8 10000.0
 x9 x9 -22000.0
 x10 x2 10000.0
 x10 x3 -9000.0
 x10 x4 18000.0
 x10 x8 -8000.0
 x10 x9 16000.0
 x10 x10 -20000.0
 x11 x3 18000.0
 x11 x4 3000.0
 x11 x8 3000.0
 x11 x9 -6000.0
 x11 x10 6000.0
 x11 x11 -19000.0
 x12 x2 -2000.0
 x12 x3 16000.0
 x12 x4 -2000.0
 x12 x8 6000.0
 x12 x9 -6000.0
 x12 x10 10000.0
 x12 x11 -12000.0
 x12 x12 -12000.0
 x13 x2 -7000.0
 x13 x3 -8000.0
 x13 x4 -16000.0
 x13 x8 4000.0
 x13 x9 -8000.0
 x13 x10 10000.0
 x13 x11 9000.0
 x13 x12 2000.0
 x13 x13 -14000.0
ENDATA
