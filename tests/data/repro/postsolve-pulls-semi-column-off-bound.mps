NAME s81
ROWS
 N obj
 G r0
COLUMNS
 x0 obj -6
 x0 r0 -1000000000
 M0 'MARKER' 'INTORG'
 x1 obj -2
 x1 r0 10
 M1 'MARKER' 'INTEND'
 x2 obj -3
 x2 r0 1e-05
RHS
 rhs r0 750000001
BOUNDS
 LO bnd x0 -2
 UP bnd x0 0.5
 LI bnd x1 -2
 UI bnd x1 0
 LO bnd x2 0.5
 SC bnd x2 4.5
ENDATA
