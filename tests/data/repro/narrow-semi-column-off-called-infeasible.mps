NAME s81
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 E r1
COLUMNS
 x0 obj -1
 x0 r0 3e-05
 x0 r1 1e-05
 x1 obj 2
 x1 r0 1000000000
 x1 r1 -1000000000000
RHS
 rhs r0 0.00015
 rhs r1 5e-05
RANGES
 rng r0 3
 rng r1 -2
BOUNDS
 LO bnd x0 1
 UP bnd x0 5
 LO bnd x1 1.5
 SC bnd x1 1.5
ENDATA
