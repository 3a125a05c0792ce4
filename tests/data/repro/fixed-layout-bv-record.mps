NAME          P
ROWS
 N  obj
 L  r
COLUMNS
    x         obj       -1
    x         r         1
    y         r         1
RHS
    rhs       r         4.5
BOUNDS
 BV bnd       x
ENDATA
