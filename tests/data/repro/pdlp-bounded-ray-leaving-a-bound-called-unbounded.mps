NAME          boundray
ROWS
 N  obj
 G  r0
COLUMNS
    x0        obj       200000000      r0        -1
    x1        r0        1
RHS
    rhs       r0        -3
BOUNDS
 LO bnd       x0        -5
 FR bnd       x1
ENDATA
