NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
 L r2
COLUMNS
 x0 obj -4.0
 x0 r0 2.0
 x1 obj 4.0
 x1 r1 -2.0
 x1 r2 -1.0
 x2 obj -3.0
 x2 r0 -2.0
 x2 r1 1.0
 x3 obj 0.0
 x3 r1 -2.0
 x3 r2 -3.0
 x4 obj 4.0
 x4 r0 2.25
 x4 r1 -2.0
 x4 r2 0.5
 x5 obj 3.0
 x6 obj -3.0
 x6 r0 3.0
 x6 r2 0.5
 x7 obj 1.0
 x7 r0 2.25
 x7 r2 0.5
 x8 obj 0.0
RHS
 rhs r0 7.5
 rhs r2 -6.751
RANGES
 rng r1 5.0
BOUNDS
 MI bnd x0
 UP bnd x0 1.0
 LO bnd x1 -5.0
 UP bnd x1 0.0
 LO bnd x2 -2.0
 FX bnd x3 2.0
 LO bnd x4 -5.0
 LO bnd x5 2.0
 LO bnd x6 3.0
 LO bnd x7 -3.0
 FR bnd x8
ENDATA
