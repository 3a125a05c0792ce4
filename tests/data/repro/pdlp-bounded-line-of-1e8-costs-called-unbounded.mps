NAME line
ROWS
 N obj
 G r0
COLUMNS
 x0 obj 1e8
 x0 r0 1.0
 x1 obj -1e8
 x1 r0 -1.0
RHS
 rhs r0 -1000.0
BOUNDS
 FR bnd x0
 FR bnd x1
ENDATA
