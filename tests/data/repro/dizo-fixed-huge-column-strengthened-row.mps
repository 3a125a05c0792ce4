NAME s81
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -3
 x0 r0 2
 M1 'MARKER' 'INTEND'
 M2 'MARKER' 'INTORG'
 x1 obj -4
 x1 r0 -2
 M3 'MARKER' 'INTEND'
 M4 'MARKER' 'INTORG'
 x2 obj -4
 x2 r0 1000000000
 M5 'MARKER' 'INTEND'
 x3 obj 5
 x3 r0 3e-05
RHS
 rhs r0 1000000006.000135
BOUNDS
 LI bnd x0 1
 UI bnd x0 5
 LI bnd x1 0
 UI bnd x1 2
 LI bnd x2 1
 UI bnd x2 1
 LO bnd x3 1
 UP bnd x3 4.5
ENDATA
