NAME campaign
ROWS
 N obj
 G r0
 G r1
 L r2
COLUMNS
 x0 obj 3
 x0 r0 1
 x0 r2 0.5
 x1 obj 1
 x1 r0 -0.5
 x1 r1 1.0
RHS
 rhs r0 1.5
 rhs r1 1
 rhs r2 0.99
RANGES
 rng r0 5
 rng r1 1
BOUNDS
 LO bnd x0 2
 LO bnd x1 1
ENDATA
