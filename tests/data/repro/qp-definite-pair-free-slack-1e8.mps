NAME QP
ROWS
 N obj
 L r0
COLUMNS
 x0 obj 1e-2
 x0 r0 4
 x1 obj -952500000
 x1 r0 4
 x3 obj -980000000
 x3 r0 2
 x7 obj 0
 x7 r0 -1
RHS
 rhs r0 -85e-1
BOUNDS
 LO bnd x0 -75e-1
 UP bnd x0 -25e-1
 FR bnd x3
 FR bnd x1
 FR bnd x7
QUADOBJ
 x1 x1 190000000
 x3 x1 30000000
 x3 x3 260000000
ENDATA
