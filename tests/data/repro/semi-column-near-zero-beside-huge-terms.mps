NAME s81
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 E r2
COLUMNS
 x0 obj -2
 x0 r0 1e-05
 x0 r2 1000000
 x1 obj 3
 x1 r0 1000000000
 x1 r1 -3
 x1 r2 3e-05
RHS
 rhs r0 0
 rhs r1 0
 rhs r2 1
RANGES
 rng r0 -3
 rng r1 -3
BOUNDS
 LO bnd x0 1.5
 SC bnd x0 5.5
 LO bnd x1 2
 SI bnd x1 4
ENDATA
