NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 L r1
COLUMNS
 x0 obj 2.625
 x1 obj 0.25
 x1 r0 0.75
 x1 r1 1000000.0
 x2 obj -3.25
 x2 r1 -30000000000.0
 x3 obj -2.5
 x3 r0 -2.25
 x4 obj -2.875
 x4 r0 -1.5
 x5 obj -2.875
 x5 r0 -2.75
 x6 obj 0.375
 x6 r1 -2.75
 x7 obj -2.625
 x8 obj -0.125
 x8 r1 -0.5
 x9 obj 10.75
 x9 r0 1.5
 x9 r1 30000000000.0
 x10 obj -3.0
 x11 obj -2.375
 x11 r1 -3.0
RHS
 rhs r0 5.59375
 rhs r1 29998874997.5
RANGES
 rng r0 2.0
BOUNDS
 LO bnd x0 -3.625
 LO bnd x1 -2.375
 UP bnd x1 0.625
 MI bnd x2
 UP bnd x2 0.0
 MI bnd x3
 UP bnd x3 -0.125
 FR bnd x4
 LO bnd x5 -1.875
 UP bnd x5 0.125
 FR bnd x6
 FX bnd x7 0.25
 LO bnd x8 -0.125
 FR bnd x9
 FR bnd x10
 LO bnd x11 -1.0
QUADOBJ
 x0 x0 0.125
 x2 x0 0.25
 x2 x2 0.5
 x8 x0 0.375
 x8 x2 0.75
 x8 x8 1.125
 x9 x0 -0.125
 x9 x2 -0.25
 x9 x8 -0.375
 x9 x9 0.125
 x10 x0 -0.125
 x10 x2 -0.25
 x10 x8 -0.375
 x10 x9 0.125
 x10 x10 0.125
ENDATA
