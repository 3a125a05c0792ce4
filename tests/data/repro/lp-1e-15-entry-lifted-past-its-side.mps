NAME          tiny1e15
ROWS
 N  obj
 G  c1
COLUMNS
    x         obj       1              c1        1e-15
RHS
    rhs       c1        1
BOUNDS
 UP bnd       x         1e17
ENDATA
