NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 L r0
 G r1
 G r2
 G r3
 L r4
 E r5
 L r6
 E r7
 E r8
 E r9
 L r10
 G r11
 G r12
 G r13
 G r14
COLUMNS
 x0 obj -0.1875
 x0 r3 -1.0
 x0 r5 0.75
 x1 obj -788.9717102050781
 x1 r1 2.75
 x1 r8 -25000.0
 x1 r9 2.5
 x1 r14 -1.25
 x2 obj -2.1875
 x2 r4 -0.25
 x2 r13 -0.5
 x3 obj -131.38671875
 x3 r5 0.5
 x4 obj -5.125
 x4 r3 -2.5
 x4 r6 2048.0
 x5 obj 8437.162120819092
 x5 r0 -37500000.0
 x5 r7 -1.5
 x5 r8 300000.0
 x5 r9 2.5
 x6 obj -0.3167724609375
 x6 r4 3.0
 x6 r8 -300000.0
 x7 obj 16863.8125
 x7 r3 -0.75
 x7 r9 1.0
 x7 r11 -1.5
 x8 obj 0.8125
 x8 r2 1.75
 x8 r12 -2.25
 x9 obj 67468.5
 x9 r7 -2.75
 x9 r10 -2.5
 x10 obj 1079392.25
 x10 r7 -0.25
 x11 obj 198806.03284835815
 x11 r0 -37500000.0
 x11 r9 0.75
 x11 r12 -1.0
 x12 obj -0.3125
 x12 r1 0.75
 x12 r7 2.25
 x12 r14 0.25
RHS
 rhs r0 37500000.0
 rhs r1 -1499999996.90625
 rhs r2 -3500000000.0
 rhs r3 -1499999999.71875
 rhs r4 -499999995.5
 rhs r5 -749999999.0
 rhs r6 2048000000000.0
 rhs r7 -4499999994.84375
 rhs r8 -1040625.0
 rhs r9 -1.59375
 rhs r10 1.875
 rhs r11 0.5625
 rhs r12 4499999999.125
 rhs r13 -1000000000.0
 rhs r14 -500000001.40625
RANGES
 rng r3 2.0
 rng r12 2.0
BOUNDS
 LO bnd x0 -1000000000.0
 UP bnd x0 0.0
 FR bnd x1
 MI bnd x2
 UP bnd x2 2000000000.0
 FR bnd x3
 LO bnd x4 -1000000000.0
 UP bnd x4 1000000000.0
 FR bnd x5
 FR bnd x6
 FR bnd x7
 LO bnd x8 -2000000000.0
 FR bnd x9
 FR bnd x10
 FR bnd x11
 LO bnd x12 -2000000000.0
 UP bnd x12 2000000000.0
QUADOBJ
 x1 x1 0.5625
 x3 x1 0.09375
 x3 x3 0.015625
 x5 x1 -6.0
 x5 x3 -1.0
 x5 x5 64.0
 x7 x1 -12.0
 x7 x3 -2.0
 x7 x5 128.0
 x7 x7 256.0
 x9 x1 -48.0
 x9 x3 -8.0
 x9 x5 512.0
 x9 x7 1024.0
 x9 x9 4096.0
 x10 x1 -768.0
 x10 x3 -128.0
 x10 x5 8192.0
 x10 x7 16384.0
 x10 x9 65536.0
 x10 x10 1048576.0
 x11 x1 -144.0
 x11 x3 -24.0
 x11 x5 1536.0
 x11 x7 3072.0
 x11 x9 12288.0
 x11 x10 196608.0
 x11 x11 40960.0
ENDATA
