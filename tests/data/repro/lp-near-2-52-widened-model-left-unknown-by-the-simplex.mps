NAME near252w
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 G r2
 L r3
 E r4
 G r5
 E r6
 G r7
 G r8
COLUMNS
 x0 obj -1.375
 x0 r5 -0.25
 x0 r6 -2.5
 x0 r7 1.75
 x1 obj 0.0
 x1 r0 -0.25
 x1 r2 -2.5
 x2 obj -1.5
 x2 r1 -1.0
 x2 r2 -1.25
 x2 r3 1.0
 x2 r4 3.0
 x2 r5 1.0
 x2 r6 -1.0
 x2 r7 0.25
 x2 r8 -1.0
 x3 obj 0.25
 x3 r1 1.0
 x3 r3 -1.0
 x3 r5 -1.0
 x3 r6 1.0
 x3 r8 1.0
 x4 obj 1.25
 x4 r1 1.0
 x4 r5 2.5
 x4 r7 0.5
 x4 r8 -1.0
 x5 obj 0.5
 x5 r5 1.0
 x5 r7 -1.0
 x5 r8 2.75
 x6 obj 0.0625
 x6 r0 -2.0
 x6 r3 -1.5
 x6 r4 0.75
 x6 r5 -0.25
 x7 obj 0.625
 x7 r3 -0.25
 x7 r5 1.25
RHS
 rhs r0 0.71875
 rhs r1 -9.375
 rhs r2 -5629499534213121.0
 rhs r3 7.3125
 rhs r4 1.3510798882111484e+16
 rhs r5 9.8125
 rhs r6 -7.9375
 rhs r7 1125899906842622.2
 rhs r8 -6.90625
RANGES
 rng r0 2.25
 rng r1 5.5
 rng r7 2.5
 rng r8 3.75
BOUNDS
 LO bnd x0 -1.625
 UP bnd x0 0.875
 FR bnd x1
 LO bnd x2 4503599627370495.0
 LO bnd x3 4503599627370488.0
 UP bnd x3 4503599627370616.0
 LO bnd x4 -1.125
 UP bnd x4 0.875
 LO bnd x5 -0.375
 UP bnd x5 1.125
 LO bnd x6 -0.375
 UP bnd x6 1.375
 FR bnd x7
ENDATA
