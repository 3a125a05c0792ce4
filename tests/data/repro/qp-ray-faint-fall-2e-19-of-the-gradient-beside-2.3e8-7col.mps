NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 L r0
 G r1
 E r2
 G r3
 L r4
 L r5
 G r6
 L r7
 L r8
COLUMNS
 x0 obj -2.5
 x0 r0 -1.5
 x0 r4 2.5
 x0 r5 100000000.0
 x0 r8 -2.0
 x1 obj -3.2500000000582077
 x1 r3 3000000.0
 x1 r5 -0.75
 x1 r7 1.0
 x2 obj -0.625
 x2 r3 0.5
 x2 r5 2.25
 x3 obj -3.25
 x3 r3 -3000000.0
 x3 r6 -2.75
 x3 r7 2.0
 x4 obj -2.5
 x4 r4 -2.25
 x4 r5 -30000000000.0
 x4 r6 -2.0
 x4 r7 0.25
 x5 obj -2.375
 x5 r0 -1000000.0
 x5 r5 -3.0
 x5 r6 -1.75
 x5 r8 -1.5
 x6 obj -2.75
 x6 r1 2.75
 x6 r2 2.75
 x6 r6 2.75
RHS
 rhs r0 375001.0625
 rhs r1 2.46875
 rhs r2 4.46875
 rhs r3 2249997.625
 rhs r4 1.875
 rhs r5 37462500000.625
 rhs r6 10.375
 rhs r7 0.4375
 rhs r8 1.3125
BOUNDS
 LO bnd x0 -2.625
 UP bnd x0 2.125
 LO bnd x1 -0.75
 FX bnd x2 -0.75
 MI bnd x3
 UP bnd x3 0.0
 FR bnd x4
 LO bnd x5 -2.875
 UP bnd x5 1.375
 FX bnd x6 1.625
QUADOBJ
 x0 x0 100000000.0
 x1 x0 -60000000.0
 x1 x1 100000000.0
 x2 x0 10000000.0
 x2 x2 100000000.0
 x3 x0 -60000000.0
 x3 x1 100000000.0
 x3 x3 100000000.0
 x4 x0 -40000000.0
 x4 x1 90000000.0
 x4 x2 -10000000.0
 x4 x3 90000000.0
 x4 x4 230000000.0
 x5 x1 10000000.0
 x5 x2 90000000.0
 x5 x3 10000000.0
 x5 x4 -60000000.0
 x5 x5 120000000.0
 x6 x1 10000000.0
 x6 x3 10000000.0
 x6 x4 60000000.0
 x6 x5 -10000000.0
 x6 x6 70000000.0
ENDATA
