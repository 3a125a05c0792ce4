NAME aq
OBJSENSE
  MAX
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj -0.5
 x0 r0 -70000000000.0
 x1 obj 3.0
 x1 r0 3.0
 x1 r1 -1.5
 x2 obj -19999999999.5
 x2 r1 10000000000.0
 x3 obj 4.5
 x4 obj 7.25
 x5 obj 0.0
 x5 r0 1.0
 x6 obj -1.25
 x7 obj 3.0
 x8 obj 0.0
 x8 r0 1.75
 x9 obj -5.25
 x10 obj 9.25
 x10 r1 -2.75
 x11 obj 5.75
RHS
 rhs r0 8750000001.3125
 rhs r1 3749999993.53125
RANGES
 rng r0 4.0
 rng r1 2.0
BOUNDS
 LO bnd x0 -2.125
 UP bnd x0 1.375
 LO bnd x1 0.375
 UP bnd x1 1.875
 LO bnd x2 0.375
 UP bnd x2 3.125
 LO bnd x3 0.125
 UP bnd x3 1.875
 LO bnd x4 1.875
 UP bnd x4 4.125
 FR bnd x5
 LO bnd x6 0.875
 UP bnd x6 2.125
 MI bnd x7
 UP bnd x7 2.0
 LO bnd x8 -0.5
 UP bnd x8 2.25
 FX bnd x9 -1.0
 FR bnd x10
 LO bnd x11 1.5
 UP bnd x11 3.75
QMATRIX
 x0 x0 -4.0
 x2 x2 -2.0
 x3 x3 -4.0
 x4 x4 -4.0
 x7 x7 -1.0
 x9 x9 -4.0
 x10 x10 -2.0
 x11 x11 -4.0
ENDATA
