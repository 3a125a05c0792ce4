NAME          UPBV
ROWS
 N  obj
 L  r0
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    x         obj       -1
    x         r0        1
    y         obj       -1
    y         r0        1
    MARKER    'MARKER'                 'INTEND'
RHS
    rhs       r0        10
BOUNDS
 UP bnd       x         3
 BV bnd       x
 UP bnd       y         4
ENDATA
