NAME aq
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj 450000000001.0
 x0 r0 -100000000.0
 x0 r1 300000000000.0
 x1 obj -0.25
 x1 r0 -2.25
 x2 obj 1.875
 x2 r1 1.25
 x3 obj -3.75
 x3 r0 -0.5
 x3 r1 -3.0
 x4 obj 2.875
 x4 r0 -1.0
 x4 r1 1.25
 x5 obj 1.125
 x5 r1 -1.25
RHS
 rhs r0 12499999.90625
 rhs r1 -37499999992.59375
RANGES
 rng r0 3.5
BOUNDS
 LO bnd x0 -0.125
 UP bnd x0 0.875
 MI bnd x1
 UP bnd x1 -0.875
 LO bnd x2 -0.125
 UP bnd x2 2.375
 LO bnd x3 -1.375
 LO bnd x4 1.0
 LO bnd x5 -2.25
 UP bnd x5 0.25
QUADOBJ
 x0 x0 2.0
 x5 x5 4.0
ENDATA
