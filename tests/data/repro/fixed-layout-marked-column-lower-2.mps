NAME          P
ROWS
 N  obj
 L  r
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    x         obj       1
    x         r         1
    MARKER    'MARKER'                 'INTEND'
    y         r         1
RHS
    rhs       r         4
BOUNDS
 LO bnd       x         2
ENDATA
