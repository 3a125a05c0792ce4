NAME s81
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 x0 obj -2
 x0 r0 3e-05
 x1 obj 5
 x1 r0 -1000
 M0 'MARKER' 'INTORG'
 x2 obj -6
 x2 r0 1000000000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -1000003499.999865
 rhs obj 2
RANGES
 rng r0 2
BOUNDS
 LO bnd x0 0.5
 SC bnd x0 4.5
 LO bnd x1 3.5
 SC bnd x1 4.5
 LI bnd x2 -1
 UI bnd x2 0
ENDATA
