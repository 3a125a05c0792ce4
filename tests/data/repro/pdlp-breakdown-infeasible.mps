NAME campaign
ROWS
 N obj
 G r0
 G r1
 L r2
COLUMNS
 x0 obj 2.0
 x0 r0 4.0
 x0 r2 0.5
 x1 obj 1.0
 x1 r0 -1.0
 x1 r1 1.0
RHS
 rhs r0 3.0
 rhs r1 1.0
 rhs r2 0.499
RANGES
 rng r0 3.0
 rng r1 3.0
BOUNDS
 LO bnd x0 1.0
 LO bnd x1 1.0
ENDATA
