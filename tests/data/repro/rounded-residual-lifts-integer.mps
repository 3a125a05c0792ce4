NAME s81
ROWS
 N obj
 E r0
COLUMNS
 x0 obj 3
 x0 r0 4
 M0 'MARKER' 'INTORG'
 x1 obj 2
 x1 r0 3e-05
 M1 'MARKER' 'INTEND'
 M2 'MARKER' 'INTORG'
 x2 obj -3
 x2 r0 1000000000
 M3 'MARKER' 'INTEND'
 M4 'MARKER' 'INTORG'
 x3 obj -1
 x3 r0 4
 M5 'MARKER' 'INTEND'
RHS
 rhs r0 -999999986.49997
BOUNDS
 LO bnd x0 0.5
 SC bnd x0 3
 LI bnd x1 1
 UI bnd x1 2
 LI bnd x2 -1
 UI bnd x2 -1
 BV bnd x3
ENDATA
