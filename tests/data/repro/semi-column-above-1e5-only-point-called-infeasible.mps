NAME sc
ROWS
 N obj
 G r0
COLUMNS
 y obj 1
 y r0 1
RHS
 rhs r0 200000
BOUNDS
 LO bnd y 1
 SC bnd y 1000000000
ENDATA
