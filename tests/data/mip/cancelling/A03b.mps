NAME A03b
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj -1.0
 x r0 1000000000000.0
 y obj -1.0
 y r0 -1000000000000.0
 z r0 1.0
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 1.0
BOUNDS
 LO bnd x 0
 UP bnd x 20
 LO bnd y 0
 UP bnd y 20
 LO bnd z 0
 UP bnd z 0
ENDATA
