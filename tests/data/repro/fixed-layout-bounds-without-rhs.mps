NAME          P
ROWS
 N  obj
 G  r
COLUMNS
    x         obj       -1
    x         r         1
BOUNDS
 UP bnd       x         3
ENDATA
