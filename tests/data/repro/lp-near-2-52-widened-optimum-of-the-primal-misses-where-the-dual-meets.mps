NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 L r5
 G r6
 G r7
 E r8
COLUMNS
 x0 obj 2.25
 x0 r1 1.0
 x0 r2 2.25
 x0 r3 1.0
 x0 r4 -0.5
 x0 r5 -1.0
 x0 r6 1.0
 x0 r7 1.0
 x0 r8 1.0
 x1 obj -1.875
 x1 r0 1.0
 x1 r1 -2.75
 x1 r2 -1.75
 x1 r4 2.75
 x1 r5 2.0
 x1 r6 2.25
 x1 r7 -1.25
 x2 obj -3.5
 x2 r2 -3.0
 x2 r7 -3.0
 x3 obj -2.125
 x3 r0 -1.0
 x3 r1 -1.0
 x3 r2 -1.0
 x3 r4 -1.75
 x3 r5 -1.0
 x3 r6 -1.0
 x3 r7 -1.0
 x3 r8 -1.0
 x4 obj 3.3125
 x4 r1 -0.25
 x4 r4 2.5
 x4 r6 -1.5
 x4 r8 -0.25
 x5 obj 1.0
 x5 r0 1.0
 x5 r1 2.25
 x5 r2 1.0
 x5 r3 -1.0
 x5 r5 1.0
 x6 obj -1.1875
 x6 r0 -1.75
 x6 r3 -1.25
 x6 r5 -0.75
 x6 r6 -1.5
RHS
 rhs r0 5.96875
 rhs r1 1.0133099161583614e+16
 rhs r2 1.0133099161583604e+16
 rhs r3 -6.09375
 rhs r4 -1.0133099161583616e+16
 rhs r5 -4503599627370486.0
 rhs r6 1.1875
 rhs r7 -9.75
 rhs r8 -3.5
RANGES
 rng r0 1.75
 rng r1 3.5
 rng r2 0.5
 rng r4 0.75
 rng r6 4.5
 rng r7 1.75
BOUNDS
 MI bnd x0
 UP bnd x0 4503599627370492.0
 LO bnd x1 -0.25
 UP bnd x1 3.0
 MI bnd x2
 UP bnd x2 1.25
 MI bnd x3
 UP bnd x3 4503599627370496.0
 LO bnd x4 -2.0
 UP bnd x5 4503599627370499.0
 LO bnd x6 -1.125
 UP bnd x6 1.375
QUADOBJ
ENDATA
