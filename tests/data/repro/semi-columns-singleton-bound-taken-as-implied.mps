NAME s81
ROWS
 N obj
 G r0
COLUMNS
 x0 obj -2
 x0 r0 3e-05
 M0 'MARKER' 'INTORG'
 x1 obj -3
 M1 'MARKER' 'INTEND'
 x2 obj -3
 x2 r0 -1000000000
 x3 obj -5
 x3 r0 -1
RHS
 rhs r0 -1000000002.9998792
BOUNDS
 LO bnd x0 3.5
 SC bnd x0 6
 LI bnd x1 -1
 UI bnd x1 -1
 LO bnd x2 0
 UP bnd x2 1
 LO bnd x3 0.5
 SC bnd x3 3
ENDATA
