NAME          SCINT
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
    rhs       r0        7.5
BOUNDS
 LO bnd       x         0
 UP bnd       x         4
 SC bnd       y         5
 LO bnd       y         3
ENDATA
