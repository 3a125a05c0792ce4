NAME          presolve_empties
ROWS
 N  obj
 G  r0
COLUMNS
    x0  obj  1.0
    x0  r0  1.0
    x1  obj  2.0
    x1  r0  1.0
RHS
    rhs  r0  1.0
ENDATA
