NAME          bnd_mixed_1016
OBJSENSE
    MAX
ROWS
 N  obj
 L  r0
 G  r1
 G  r2
COLUMNS
    M0  'MARKER'  'INTORG'
    x0  obj  5.0
    x0  r2  -6.0
    M1  'MARKER'  'INTEND'
    x1  obj  7.7
    x1  r0  -5.0
    x1  r1  2.0
    x1  r2  4.0
RHS
    rhs  r0  10.825
    rhs  r1  -1.965
    rhs  r2  1.08
RANGES
    rng  r2  3.0
BOUNDS
 LO bnd x0 -1.0
 UP bnd x0 2.0
 LO bnd x1 -2.5
 UP bnd x1 0.0
ENDATA
