NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 E r1
 G r2
 L r3
 L r4
 G r5
 G r6
 G r7
 G r8
 E r9
 G r10
 G r11
 G r12
COLUMNS
 x0 obj -9.6875
 x0 r3 2.75
 x0 r9 2.25
 x0 r11 1.0
 x1 obj -14.625
 x1 r1 -0.25
 x1 r4 -2.25
 x1 r5 1.75
 x1 r11 0.75
 x2 obj 10499999999989.75
 x2 r1 2.5
 x2 r3 -7000000000000.0
 x2 r4 -2.5
 x2 r5 -7000000000000.0
 x2 r7 2.75
 x2 r8 1000000000000.0
 x2 r10 300000000000.0
 x3 obj 12.0
 x3 r5 -1.75
 x3 r6 1.5
 x3 r8 -0.25
 x4 obj 3650000000012.5625
 x4 r0 -2.75
 x4 r1 3000000000000.0
 x4 r2 1000000000000.0
 x4 r7 100000000000.0
 x4 r9 1.0
 x4 r11 100000000000.0
 x4 r12 -7000000000000.0
 x5 obj -3.0
 x5 r3 2.0
 x5 r4 -2.0
 x5 r6 -0.5
 x5 r10 -2.75
 x5 r12 1.25
 x6 obj -8.75
 x6 r4 -2.25
 x6 r8 -0.75
 x6 r9 -0.5
 x6 r10 -0.75
 x6 r12 2.25
 x7 obj -4.5
 x7 r1 -1.25
 x7 r3 0.5
 x7 r7 2.5
 x7 r11 -2.75
 x8 obj 30.9375
 x8 r0 2.75
 x8 r1 1.0
 x8 r2 1.0
 x8 r4 0.5
 x8 r7 -0.5
 x8 r8 -0.25
 x9 obj 8.25
 x9 r0 1.0
 x9 r3 2.5
 x9 r7 1.0
 x9 r10 -1.25
 x10 obj -51.4375
 x10 r0 1.25
 x10 r1 1.0
 x10 r8 -1.75
 x10 r12 -0.25
 x11 obj 9.75
 x11 r0 -1.5
 x11 r2 1.75
 x11 r3 2.5
 x11 r10 -1.5
 x11 r11 2.25
 x12 obj -15.5
RHS
 rhs r0 2.0625
 rhs r1 3.0
 rhs r2 -2.3125
 rhs r3 -1750000000002.3438
 rhs r4 -5.28125
 rhs r5 -1750000000002.0
 rhs r6 0.6875
 rhs r7 -2.8125
 rhs r8 249999999993.71875
 rhs r9 -2.21875
 rhs r10 74999999997.6875
 rhs r11 2.5625
 rhs r12 2.125
RANGES
 rng r0 2.25
 rng r6 4.0
 rng r7 3.75
 rng r10 3.5
 rng r11 2.0
BOUNDS
 FR bnd x0
 UP bnd x1 1.0
 LO bnd x2 -1.0
 UP bnd x2 2.25
 FX bnd x3 1.0
 FX bnd x4 0.0
 MI bnd x5
 UP bnd x5 -0.875
 LO bnd x6 -0.125
 UP bnd x6 3.625
 LO bnd x7 -1.5
 LO bnd x8 -2.25
 UP bnd x8 -1.0
 FX bnd x9 1.5
 LO bnd x10 1.75
 UP bnd x10 2.75
 FR bnd x11
 LO bnd x12 -0.625
QUADOBJ
 x0 x0 8.0
 x0 x1 6.0
 x0 x3 -4.0
 x0 x4 -6.0
 x0 x5 2.0
 x0 x6 4.0
 x0 x8 -4.0
 x0 x9 -6.0
 x0 x10 6.0
 x0 x11 -4.0
 x0 x12 6.0
 x1 x1 10.0
 x1 x2 5.0
 x1 x3 -6.0
 x1 x4 -9.0
 x1 x5 3.0
 x1 x6 6.0
 x1 x8 -6.0
 x1 x9 -9.0
 x1 x10 9.0
 x1 x11 -6.0
 x1 x12 9.0
 x2 x2 9.0
 x2 x3 -4.0
 x2 x4 -6.0
 x2 x5 2.0
 x2 x6 4.0
 x2 x8 -4.0
 x2 x9 -6.0
 x2 x10 6.0
 x2 x11 -4.0
 x2 x12 6.0
 x3 x3 8.0
 x3 x4 2.0
 x3 x5 6.0
 x3 x6 -4.0
 x3 x8 4.0
 x3 x9 6.0
 x3 x10 -6.0
 x3 x11 4.0
 x3 x12 -6.0
 x4 x4 14.0
 x4 x5 -11.0
 x4 x6 -6.0
 x4 x8 6.0
 x4 x9 9.0
 x4 x10 -9.0
 x4 x11 6.0
 x4 x12 -9.0
 x5 x5 17.0
 x5 x6 2.0
 x5 x8 -2.0
 x5 x9 -3.0
 x5 x10 3.0
 x5 x11 -2.0
 x5 x12 3.0
 x6 x6 4.0
 x6 x8 -4.0
 x6 x9 -6.0
 x6 x10 6.0
 x6 x11 -4.0
 x6 x12 6.0
 x7 x7 1.0
 x7 x8 -1.0
 x7 x9 1.0
 x8 x8 9.0
 x8 x9 5.0
 x8 x10 -14.0
 x8 x11 4.0
 x8 x12 -6.0
 x9 x9 14.0
 x9 x10 -9.0
 x9 x11 10.0
 x9 x12 -9.0
 x10 x10 27.0
 x10 x11 -6.0
 x10 x12 11.0
 x11 x11 8.0
 x11 x12 -6.0
 x12 x12 11.0
ENDATA
