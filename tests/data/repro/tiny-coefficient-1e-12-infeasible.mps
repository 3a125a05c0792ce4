NAME tinyinf12
ROWS
 N obj
 G r0
COLUMNS
 x0 obj 1.0
 x0 r0 1e-12
 x1 r0 1.0
RHS
 rhs r0 2.0
BOUNDS
 UP bnd x0 1e8
 UP bnd x1 1.0
ENDATA
