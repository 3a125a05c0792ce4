NAME d0000
ROWS
 N obj
 E r0
 G t0
COLUMNS
 x0 obj 2 r0 -1.7
 x0 t0 1e-11
 x1 obj 0
 x2 obj -2 r0 2
 x3 obj -3
RHS
 rhs r0 -2 t0 7e-11
BOUNDS
 MI bnd x2
 UP bnd x2 0
ENDATA
