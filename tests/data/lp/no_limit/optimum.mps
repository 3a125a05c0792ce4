NAME campaign
ROWS
 N obj
 E r0
 L r1
 G r2
 G r3
 L r4
COLUMNS
 x0 obj 4.0
 x0 r1 0.5
 x0 r3 0.5
 x0 r4 0.5
 x1 obj 2.0
 x1 r0 1.0
 x1 r1 3.0
 x2 obj -4.0
 x2 r0 -2.0
 x2 r2 2.0
 x2 r3 2.25
 x2 r4 2.25
 x3 obj 3.0
 x3 r2 1.0
 x3 r4 1.0
RHS
 rhs r0 5.0
 rhs r1 3.0
 rhs r2 -2.0
 rhs r3 -5.5
 rhs r4 1.5
RANGES
 rng r2 3.0
 rng r3 3.0
BOUNDS
 LO bnd x0 -5.0
 UP bnd x0 2.0
 LO bnd x1 1.0
 UP bnd x1 5.0
 FR bnd x2
 LO bnd x3 1.0
 UP bnd x3 5.0
ENDATA
