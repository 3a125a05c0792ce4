NAME f2
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj 1
 x r0 1
 M1 'MARKER' 'INTEND'
 y obj 1
RHS
 rhs r0 1
BOUNDS
 UP bnd x 3
 LO bnd y 2
 SC bnd y 5
ENDATA
