NAME          BINX
ROWS
 N  obj
 L  c1
COLUMNS
    x         obj       -1
    x         c1        1
    y         obj       -1
    y         c1        1
RHS
    rhs       c1        10
BOUNDS
 UP bnd       y         1
 UP bnd       x         5e-10
 BV bnd       x
ENDATA
