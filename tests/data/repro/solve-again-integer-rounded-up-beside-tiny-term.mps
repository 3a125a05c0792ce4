NAME s81
ROWS
 N obj
 E r0
 L r1
 G r2
COLUMNS
 x0 obj -6
 x0 r1 1000000000000
 M0 'MARKER' 'INTORG'
 x1 obj 6
 x1 r0 4
 x1 r2 1000000000000
 M1 'MARKER' 'INTEND'
 x2 obj 4
 x2 r0 1000000000000
 x2 r1 1000
 x2 r2 1000
 x3 obj -4
 x3 r0 1e-05
 x3 r1 1e-05
 x3 r2 1e-05
RHS
 rhs r0 3125000000004
 rhs r1 5500000003125
 rhs r2 1000000003125.0
RANGES
 rng r1 2
BOUNDS
 LO bnd x0 1.5
 SC bnd x0 5.5
 LI bnd x1 1
 UI bnd x1 2
 LO bnd x2 2.5
 SC bnd x2 5
 LO bnd x3 1.5
 SC bnd x3 4
ENDATA
