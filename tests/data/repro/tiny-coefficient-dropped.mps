NAME tinycoef
ROWS
 N obj
 E r0
COLUMNS
 x0 obj 1.0
 x0 r0 1e-09
RHS
 rhs r0 1e-06
BOUNDS
 FR bnd x0
ENDATA
