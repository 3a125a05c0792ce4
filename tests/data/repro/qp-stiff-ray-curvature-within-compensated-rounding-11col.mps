NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 E r1
 G r2
 G r3
 G r4
 L r5
 L r6
COLUMNS
 x0 obj 237500.0
 x0 r5 0.75
 x1 obj 237500.0
 x1 r1 -2.0
 x2 obj 175000.0
 x2 r0 -2.75
 x2 r6 3000000.0
 x3 obj 75000.0
 x4 obj 84464.0
 x4 r1 -20000000.0
 x4 r2 1.0
 x4 r5 2.5
 x4 r6 -1.5
 x5 obj 37500.0
 x6 obj 137500.0
 x6 r1 -10000000.0
 x6 r3 -1.25
 x6 r5 0.25
 x6 r6 -0.75
 x7 obj 275000.0
 x8 obj 87500.0
 x8 r4 -0.5
 x9 obj -175000.0
 x9 r3 0.75
 x9 r5 -0.25
 x9 r6 30000000.0
 x10 obj 150000.0
 x10 r5 2.5
RHS
 rhs r0 -4.8125
 rhs r1 -36249996.25
 rhs r2 1.875
 rhs r3 -3.0
 rhs r4 -1.875
 rhs r5 2.34375
 rhs r6 -21000002.21875
RANGES
 rng r0 2.5
BOUNDS
 FX bnd x0 -0.875
 LO bnd x1 -4.875
 UP bnd x1 -1.375
 LO bnd x2 0.5
 FX bnd x3 -0.5
 LO bnd x4 0.625
 LO bnd x5 -2.75
 UP bnd x5 2.5
 MI bnd x6
 UP bnd x6 0.625
 LO bnd x7 0.625
 LO bnd x8 -1.5
 LO bnd x9 -1.375
 UP bnd x9 1.125
 FR bnd x10
QUADOBJ
 x0 x0 0.5
 x1 x0 -0.25
 x1 x1 2281906568.125
 x2 x2 0.125
 x3 x3 1.125
 x4 x0 -0.25
 x4 x1 1140953284.125
 x4 x2 -0.5
 x4 x3 2.625
 x4 x4 570476652.25
 x5 x1 -1140953284.0
 x5 x2 -0.125
 x5 x4 -570476641.5
 x5 x5 570476642.125
 x6 x0 -0.5
 x6 x1 1140953284.25
 x6 x2 -0.125
 x6 x3 0.75
 x6 x4 570476645.0
 x6 x5 -570476641.875
 x6 x6 570476643.25
 x7 x0 -0.5
 x7 x1 0.25
 x7 x2 0.25
 x7 x4 -1.75
 x7 x5 -0.25
 x7 x7 1.5
 x8 x3 -0.375
 x8 x4 -0.875
 x8 x6 -0.25
 x8 x8 0.125
 x9 x2 0.375
 x9 x3 -0.75
 x9 x4 -4.75
 x9 x5 -0.375
 x9 x6 -1.25
 x9 x7 1.5
 x9 x8 0.25
 x9 x9 2.75
 x10 x0 0.25
 x10 x1 -1140953284.125
 x10 x3 1.125
 x10 x4 -570476639.5
 x10 x5 570476642.0
 x10 x6 -570476641.5
 x10 x7 -0.25
 x10 x8 -0.375
 x10 x9 -0.75
 x10 x10 570476643.25
ENDATA
