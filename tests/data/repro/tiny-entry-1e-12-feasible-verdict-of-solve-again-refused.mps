NAME tiny
ROWS
 N obj
 E r0
 G r1
COLUMNS
 x0 obj 1.0
 x0 r0 1e-12
 x0 r1 1.0
 x1 obj 1.0
 x1 r1 1.0
RHS
 rhs r0 1.0
 rhs r1 1.0
BOUNDS
 UP bnd x0 2e12
 UP bnd x1 4.0
ENDATA
