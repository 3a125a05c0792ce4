NAME          free_nonbasic
ROWS
 N  obj
 L  r0
 L  r1
COLUMNS
    x0  obj  1.0
    x0  r0  1.0
    x0  r1  1.0
    x1  r1  1.0
    x2  obj  1.0
    x2  r0  1.0
RHS
    rhs  r0  -1.0
    rhs  r1  5.0
BOUNDS
 FR bnd x1
ENDATA
