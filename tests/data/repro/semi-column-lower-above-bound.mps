NAME s1
ROWS
 N obj
 G r0
COLUMNS
 x0 obj 1
 x0 r0 1
 y obj 1
 y r0 1
RHS
 rhs r0 1
BOUNDS
 LO bnd x0 10
 SC bnd x0 3
 BV bnd y
ENDATA
