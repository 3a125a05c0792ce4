NAME          P
ROWS
 N  obj
 L  r
COLUMNS
    x         obj       -1
    x         r         1
    y         r         1
RHS
    rhs       r         100
BOUNDS
 UI bnd       x         3.5
ENDATA
