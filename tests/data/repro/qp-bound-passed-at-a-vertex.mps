NAME QP
ROWS
 N obj
 E r0
 L r3
COLUMNS
 x1 obj -1e-2
 x1 r3 -3
 x2 r0 1
 x2 r3 -4
 x3 r3 -1
RHS
 rhs r0 275e-2
 rhs r3 -30000000115e-1
BOUNDS
 UP bnd x1 1000000000
 LO bnd x3 5e-1
QUADOBJ
 x3 x3 1e-1
ENDATA
