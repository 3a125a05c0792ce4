NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 G r2
COLUMNS
 x0 obj -7122500000002.0
 x0 r1 -7000000000000.0
 x0 r2 -70000000000.0
 x1 obj 4.5
 x1 r1 0.75
 x2 obj -3.0
 x2 r1 -1.25
 x2 r2 -1.0
 x3 obj 600000000002.5
 x3 r0 300000000000.0
 x3 r1 0.25
 x4 obj 13.0
 x4 r0 -1.25
 x4 r1 2.25
 x4 r2 1.0
 x5 obj 0.1875
 x5 r2 -1.75
 x6 obj 22.5
RHS
 rhs r0 75000000000.9375
 rhs r1 1749999999998.0625
 rhs r2 17499999996.84375
RANGES
 rng r2 1.75
BOUNDS
 FX bnd x0 -0.25
 LO bnd x1 -3.375
 UP bnd x1 0.125
 FX bnd x2 -0.875
 LO bnd x3 0.25
 FR bnd x4
 FR bnd x5
 MI bnd x6
 UP bnd x6 -1.75
QUADOBJ
 x1 x1 2.0
 x2 x2 4.0
 x2 x3 -4.0
 x2 x4 -8.0
 x3 x3 4.0
 x3 x4 8.0
 x4 x4 18.0
 x4 x6 4.0
 x5 x5 2.0
 x5 x6 4.0
 x6 x6 16.0
ENDATA
