NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 L r0
 G r1
 G r2
 L r3
 G r4
 G r5
 G r6
 G r7
 G r8
COLUMNS
 x0 obj -25.625
 x0 r4 1.0
 x0 r5 -2.0
 x1 obj -8.5625
 x1 r1 -2.5
 x1 r4 -0.75
 x1 r6 -0.25
 x1 r7 0.5
 x2 obj -5150000000015.125
 x2 r1 -100000000.0
 x2 r5 -7000000000000.0
 x2 r6 -1.0
 x2 r8 100000000000.0
 x3 obj 18.625
 x3 r2 -1.0
 x3 r4 1.5
 x3 r5 1.0
 x3 r6 1.75
 x3 r7 0.5
 x3 r8 -0.25
 x4 obj 15.3125
 x4 r2 -0.5
 x4 r5 -1.25
 x4 r7 1.25
 x5 obj -3.8125
 x5 r0 2.75
 x5 r2 -1.75
 x5 r3 -1.5
 x5 r4 0.75
 x5 r6 -1.0
 x6 obj 20.0
 x6 r7 -0.75
 x6 r8 0.75
 x7 obj -67499999987.75
 x7 r0 -10000000000.0
 x7 r1 -1.25
 x7 r3 1.5
 x7 r4 -70000000000.0
 x7 r7 30000000000.0
 x8 obj 21.0
 x8 r5 -0.5
 x8 r7 0.25
 x9 obj 4.75
 x9 r6 2.0
 x9 r8 0.5
RHS
 rhs r0 -5000000001.71875
 rhs r1 -37500004.5
 rhs r2 -1.53125
 rhs r3 1.6875
 rhs r4 -35000000001.53125
 rhs r5 -2625000000003.25
 rhs r6 -4.25
 rhs r7 15000000001.53125
 rhs r8 37499999998.125
RANGES
 rng r2 3.0
 rng r4 0.5
 rng r5 2.5
 rng r7 3.0
 rng r8 0.75
BOUNDS
 LO bnd x0 -1.125
 UP bnd x0 2.625
 FR bnd x1
 FR bnd x2
 FX bnd x3 -0.75
 LO bnd x4 1.75
 LO bnd x5 -1.875
 UP bnd x5 0.875
 FR bnd x6
 FR bnd x7
 MI bnd x8
 UP bnd x8 -1.875
 LO bnd x9 -1.5
 UP bnd x9 0.75
QMATRIX
 x0 x0 13.0
 x0 x1 3.0
 x0 x2 3.0
 x0 x4 -6.0
 x0 x6 -6.0
 x0 x7 -6.0
 x0 x8 -9.0
 x1 x0 3.0
 x1 x1 1.0
 x1 x2 1.0
 x1 x4 -2.0
 x1 x6 -2.0
 x1 x7 -2.0
 x1 x8 -3.0
 x2 x0 3.0
 x2 x1 1.0
 x2 x2 5.0
 x2 x3 -8.0
 x2 x4 -2.0
 x2 x6 -2.0
 x2 x7 -2.0
 x2 x8 -3.0
 x3 x2 -8.0
 x3 x3 18.0
 x4 x0 -6.0
 x4 x1 -2.0
 x4 x2 -2.0
 x4 x4 4.0
 x4 x6 4.0
 x4 x7 4.0
 x4 x8 6.0
 x5 x5 2.0
 x5 x6 -2.0
 x6 x0 -6.0
 x6 x1 -2.0
 x6 x2 -2.0
 x6 x4 4.0
 x6 x5 -2.0
 x6 x6 7.0
 x6 x7 4.0
 x6 x8 6.0
 x7 x0 -6.0
 x7 x1 -2.0
 x7 x2 -2.0
 x7 x4 4.0
 x7 x6 4.0
 x7 x7 4.0
 x7 x8 6.0
 x8 x0 -9.0
 x8 x1 -3.0
 x8 x2 -3.0
 x8 x4 6.0
 x8 x6 6.0
 x8 x7 6.0
 x8 x8 9.0
 x9 x9 2.0
ENDATA
