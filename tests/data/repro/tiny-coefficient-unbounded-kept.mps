NAME tinyunb
ROWS
 N obj
 L r0
COLUMNS
 x0 obj -1.0
 x0 r0 1e-09
 x1 r0 -1.0
RHS
 rhs r0 0.0
BOUNDS
 FR bnd x1
ENDATA
