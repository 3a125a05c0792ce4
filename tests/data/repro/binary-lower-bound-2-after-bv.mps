NAME          BVLO2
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
 BV bnd       x
 LO bnd       x         2
 UP bnd       y         4
ENDATA
