NAME near252w
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 L r2
 G r3
 G r4
 L r5
 G r6
COLUMNS
 x0 obj -1.25
 x0 r0 1.0
 x0 r1 -1.0
 x0 r2 -1.0
 x0 r4 -1.0
 x0 r6 -1.0
 x1 obj 0.125
 x1 r2 -0.5
 x1 r5 0.75
 x2 obj 4.625
 x2 r1 1.75
 x2 r6 2.5
 x3 obj 2.25
 x3 r0 -1.25
 x3 r6 2.0
 x4 obj -4.8125
 x4 r0 -1.0
 x4 r2 1.0
 x4 r3 0.5
 x4 r4 -1.5
 x4 r6 -1.25
 x5 obj -2.75
 x5 r2 1.0
 x6 obj 0.0
 x6 r1 2.75
 x6 r3 -3.0
 x7 obj 3.0
 x7 r0 2.75
 x7 r1 1.0
 x7 r4 1.0
 x7 r5 1.5
 x7 r6 1.0
RHS
 rhs r0 1.2384898975268858e+16
 rhs r1 3.625
 rhs r2 4.3125
 rhs r3 2251799813685250.5
 rhs r4 -6755399441055732.0
 rhs r5 6755399441055745.0
 rhs r6 -5629499534213109.0
RANGES
 rng r1 3.75
 rng r3 3.25
 rng r4 2.25
BOUNDS
 LO bnd x0 4503599627370488.0
 LO bnd x1 1.375
 UP bnd x1 2.375
 LO bnd x2 0.625
 LO bnd x3 -2.375
 UP bnd x3 -1.375
 LO bnd x4 4503599627370493.0
 UP bnd x4 4503599627370749.0
 LO bnd x5 -2.0
 UP bnd x5 0.25
 FR bnd x6
 LO bnd x7 4503599627370496.0
 UP bnd x7 4503599627370560.0
ENDATA
