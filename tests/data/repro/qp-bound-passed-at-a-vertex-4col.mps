NAME QP
ROWS
 N obj
 E r0
 L r1
 L r2
 L r3
COLUMNS
 x0 obj 995e-3
 x0 r1 -3
 x1 obj -1e-2
 x1 r1 -4
 x1 r2 -1
 x1 r3 -3
 x2 obj 21e-2
 x2 r0 1
 x2 r1 -4
 x2 r2 -3
 x2 r3 -4
 x3 obj -95e-3
 x3 r1 -2
 x3 r2 -2
 x3 r3 -1
RHS
 rhs r0 275e-2
 rhs r1 -3999999999
 rhs r2 -100000000325e-2
 rhs r3 -30000000115e-1
BOUNDS
 FX bnd x0 -4
 MI bnd x1
 UP bnd x1 1000000000
 LO bnd x2 -325e-2
 LO bnd x3 5e-1
QUADOBJ
 x0 x0 27e-2
 x2 x0 6e-2
 x2 x2 4e-2
 x3 x0 -6e-2
 x3 x2 -6e-2
 x3 x3 1e-1
ENDATA
