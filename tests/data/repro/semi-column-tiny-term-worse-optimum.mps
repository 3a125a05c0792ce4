NAME s81
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -3
 x0 r0 10
 M1 'MARKER' 'INTEND'
 x1 obj 2
 x1 r0 1e-05
 x2 obj -1
 x3 obj 5
 x3 r0 1000000
RHS
 rhs r0 500020.00001875
RANGES
 rng r0 1
BOUNDS
 LI bnd x0 1
 UI bnd x0 2
 LO bnd x1 1
 UP bnd x1 4.5
 LO bnd x2 2.5
 SC bnd x2 6.5
 LO bnd x3 0.5
 SC bnd x3 0.5
ENDATA
