NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 G r2
 L r3
COLUMNS
 x0 obj 52.5
 x0 r0 -10000000000.0
 x1 obj 20.0
 x2 obj -7.5
 x2 r0 -3750000000.0
 x3 obj 205.0
 x3 r0 -6750000000.0
 x3 r1 2000.0
 x4 obj 175.0
 x5 obj 281.25
 x5 r0 10000000000.0
 x5 r3 -2.75
 x6 obj 76.25
 x6 r2 -250000.0
 x6 r3 2.75
 x7 obj 2.5
 x8 obj -262.5
 x9 obj 0.0
 x10 obj -105.0
 x11 obj -280.0
 x11 r2 -3000000.0
 x12 obj 277.5
 x12 r1 500.0
 x13 obj 122.5
 x13 r0 6750000000.0
 x13 r3 -0.75
 x14 obj -17.5
 x15 obj 10.0
 x16 obj -72.5
 x16 r3 -0.5
 x17 obj 55.0
 x18 obj -87.5
 x18 r1 -2750.0
 x19 obj 190.0
 x19 r1 -10000000000.0
 x19 r2 -1000000.0
 x20 obj 0.0
 x20 r1 10000000000.0
 x20 r2 500000.0
RHS
 rhs r0 -28718750001.0
 rhs r1 26249993373.75
 rhs r2 2781248.5
 rhs r3 3.53125
RANGES
 rng r0 2.5
 rng r1 3.0
BOUNDS
 FX bnd x0 1.5
 LO bnd x1 1.5
 UP bnd x1 3.25
 FX bnd x2 2.0
 FX bnd x3 -1.75
 UP bnd x4 3.0
 MI bnd x5
 UP bnd x5 -0.875
 LO bnd x6 -0.125
 UP bnd x6 2.375
 LO bnd x7 1.625
 UP bnd x7 2.625
 LO bnd x8 -1.375
 UP bnd x8 1.625
 LO bnd x9 -0.125
 UP bnd x9 2.375
 LO bnd x10 -3.625
 UP bnd x10 -0.625
 LO bnd x11 -1.25
 UP bnd x11 -0.25
 FR bnd x12
 LO bnd x13 -1.375
 UP bnd x14 2000000000.0
 LO bnd x15 -2000000000.0
 UP bnd x15 0.0
 LO bnd x16 -0.875
 UP bnd x16 1.875
 LO bnd x17 -1.75
 UP bnd x17 0.75
 LO bnd x18 0.25
 UP bnd x18 2.25
 LO bnd x19 -1.375
 FR bnd x20
QUADOBJ
 x0 x0 30.0
 x3 x0 20.0
 x3 x3 60.0
 x4 x0 20.0
 x4 x3 40.0
 x4 x4 40.0
 x5 x0 30.0
 x5 x3 60.0
 x5 x4 60.0
 x5 x5 110.0
 x6 x0 10.0
 x6 x3 20.0
 x6 x4 20.0
 x6 x5 30.0
 x6 x6 10.0
 x8 x0 -30.0
 x8 x3 -60.0
 x8 x4 -60.0
 x8 x5 -90.0
 x8 x6 -30.0
 x8 x8 90.0
 x10 x0 -10.0
 x10 x3 -20.0
 x10 x4 -20.0
 x10 x5 -30.0
 x10 x6 -10.0
 x10 x8 30.0
 x10 x10 10.0
 x11 x0 -30.0
 x11 x3 -60.0
 x11 x4 -60.0
 x11 x5 -90.0
 x11 x6 -30.0
 x11 x8 90.0
 x11 x10 30.0
 x11 x11 90.0
 x12 x0 30.0
 x12 x3 60.0
 x12 x4 60.0
 x12 x5 90.0
 x12 x6 30.0
 x12 x8 -90.0
 x12 x10 -30.0
 x12 x11 -90.0
 x12 x12 110.0
 x13 x0 10.0
 x13 x3 20.0
 x13 x4 20.0
 x13 x5 30.0
 x13 x6 10.0
 x13 x8 -30.0
 x13 x10 -10.0
 x13 x11 -30.0
 x13 x12 30.0
 x13 x13 20.0
 x16 x0 -10.0
 x16 x3 -20.0
 x16 x4 -20.0
 x16 x5 -30.0
 x16 x6 -10.0
 x16 x8 30.0
 x16 x10 10.0
 x16 x11 30.0
 x16 x12 -30.0
 x16 x13 -10.0
 x16 x16 10.0
 x17 x17 20.0
 x18 x0 -10.0
 x18 x3 -20.0
 x18 x4 -20.0
 x18 x5 -30.0
 x18 x6 -10.0
 x18 x8 30.0
 x18 x10 10.0
 x18 x11 30.0
 x18 x12 -30.0
 x18 x13 -10.0
 x18 x16 10.0
 x18 x18 10.0
 x19 x0 20.0
 x19 x3 40.0
 x19 x4 40.0
 x19 x5 60.0
 x19 x6 20.0
 x19 x8 -60.0
 x19 x10 -20.0
 x19 x11 -60.0
 x19 x12 60.0
 x19 x13 20.0
 x19 x16 -20.0
 x19 x18 -20.0
 x19 x19 40.0
ENDATA
