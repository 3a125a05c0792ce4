NAME          T
ROWS
 N  obj
 L  c1
ROWS
 N  obj2
 L  c2
COLUMNS
    x         obj2      -5
    x         obj       -1
    x         c1        1
    y         obj       -1
    y         c2        1
RHS
    rhs       c1        4
    rhs       c2        2
BOUNDS
 UP bnd       x         3
ENDATA
