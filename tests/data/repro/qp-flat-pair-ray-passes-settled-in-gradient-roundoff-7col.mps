NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 L r1
 G r2
 L r3
 G r4
 L r5
COLUMNS
 x0 obj 2.25
 x0 r0 30000000000.0
 x0 r3 -1000000000.0
 x1 obj 1.875
 x1 r0 1.5
 x1 r3 3000000000.0
 x1 r4 -1.0
 x2 obj -3.25
 x2 r1 -1.25
 x2 r2 2.25
 x3 obj -2.125
 x3 r0 -3000000000.0
 x3 r2 -2.25
 x3 r3 0.5
 x3 r4 3000000.0
 x3 r5 -30000000.0
 x4 obj 0.875
 x4 r0 10000000000.0
 x4 r1 2.75
 x4 r2 -1.75
 x4 r3 10000000000.0
 x5 obj 0.375
 x5 r0 10000000000.0
 x5 r1 2.75
 x5 r2 -0.25
 x6 obj -0.25
 x6 r2 -0.75
 x6 r3 -3000000000.0
RHS
 rhs r0 46124999998.875
 rhs r1 10.21875
 rhs r2 -7.71875
 rhs r3 7374999999.8125
 rhs r4 -1125000.25
 rhs r5 11250001.0
BOUNDS
 FX bnd x0 0.5
 LO bnd x1 -2.25
 FR bnd x2
 LO bnd x3 -2.125
 FR bnd x4
 LO bnd x5 0.875
 LO bnd x6 0.125
 UP bnd x6 2.625
QUADOBJ
 x0 x0 22.0
 x1 x0 4.0
 x1 x1 17.0
 x2 x0 -9.0
 x2 x2 139783340.0
 x3 x0 -4.0
 x3 x1 -10.0
 x3 x3 18.0
 x4 x0 5.0
 x4 x1 -7.0
 x4 x2 -279566667.0
 x4 x3 4.0
 x4 x4 559133330.0
 x5 x0 5.0
 x5 x1 -7.0
 x5 x2 -279566667.0
 x5 x3 4.0
 x5 x4 559133330.0
 x5 x5 559133330.0
 x6 x1 -2.0
 x6 x2 -139783329.0
 x6 x3 3.0
 x6 x4 279566658.0
 x6 x5 279566658.0
 x6 x6 139783332.0
ENDATA
