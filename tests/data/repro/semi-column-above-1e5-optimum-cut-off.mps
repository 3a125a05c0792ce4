NAME scsub
ROWS
 N obj
 E r0
COLUMNS
 y obj -1
 y r0 1
 M0 'MARKER' 'INTORG'
 z r0 -200000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 0.9
BOUNDS
 UP bnd z 1
 LO bnd y 0.5
 SC bnd y 1000000000
ENDATA
