NAME          P
ROWS
 N  obj
 L  r
COLUMNS
    x         obj       1
    x         r         1
    y         r         1
RHS
    rhs       r         4
BOUNDS
 LI bnd       x         2
ENDATA
