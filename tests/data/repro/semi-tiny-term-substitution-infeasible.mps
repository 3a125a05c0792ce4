NAME f12
ROWS
 N obj
 E r0
COLUMNS
 x1 obj -6
 x1 r0 1000000
 x2 obj 5
 x2 r0 1e-05
RHS
 rhs r0 3000000
BOUNDS
 LO bnd x1 2
 SI bnd x1 3
 LO bnd x2 2.5
 SC bnd x2 3.5
ENDATA
