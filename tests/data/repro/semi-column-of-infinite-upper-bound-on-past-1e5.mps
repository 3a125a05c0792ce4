NAME e1
ROWS
 N obj
 G r0
COLUMNS
 x obj 1
 x r0 1
RHS
 rhs r0 200000
BOUNDS
 LO bnd x 1
 SC bnd x 1e30
ENDATA
