NAME A03d
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj -1.0
 x r0 1000000000.0
 y obj -1.0
 y r0 -1000000000.0
 z r0 1.0
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 1.0
BOUNDS
 LO bnd x 0
 UP bnd x 2
 LO bnd y 0
 UP bnd y 2
 LO bnd z 3
 UP bnd z 2500000000
ENDATA
