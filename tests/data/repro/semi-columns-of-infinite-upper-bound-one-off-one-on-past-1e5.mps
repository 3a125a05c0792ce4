NAME scinf
ROWS
 N obj
 G r0
 L r1
 L r2
COLUMNS
 y obj 1
 y r0 1
 a r1 1
 w r1 -1
 w r2 1
 v r2 -1
RHS
 rhs r0 200000
BOUNDS
 LO bnd y 1
 SC bnd y 1e30
 LO bnd a 1
 SC bnd a 1e30
 UP bnd v 0.5
ENDATA
