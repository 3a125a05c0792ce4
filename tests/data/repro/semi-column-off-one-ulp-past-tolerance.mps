NAME s81
ROWS
 N obj
 L r0
 L r1
COLUMNS
 x0 obj -3
 x0 r0 1e-05
 x0 r1 1000000000000
 x1 obj 6
 x1 r0 -10
 x1 r1 1e-05
 M0 'MARKER' 'INTORG'
 x2 obj 2
 x2 r0 -1000000000000
 x2 r1 1000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 0
 rhs r1 1000000000000.0
BOUNDS
 LO bnd x0 1
 SI bnd x0 2
 LO bnd x1 0.5
 SC bnd x1 3
 BV bnd x2
ENDATA
