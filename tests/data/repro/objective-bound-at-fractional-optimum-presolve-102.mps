NAME          bnd_mixed_1025
ROWS
 N  obj
 E  r0
 L  r1
 E  r2
COLUMNS
    M0  'MARKER'  'INTORG'
    x0  obj  -5.0
    x0  r1  6.02
    x0  r2  4.6
    x1  obj  -7.0
    x1  r0  -4.0
    x1  r1  -5.7
    x1  r2  4.0
    M2  'MARKER'  'INTEND'
    x2  obj  -3.0
    x2  r0  -5.0
    x2  r1  -5.3
    x2  r2  -5.0
    x3  obj  2.5
    x3  r0  -1.89
    x3  r2  2.947
RHS
    rhs  r0  -5.498
    rhs  r1  0.069
    rhs  r2  25.093
BOUNDS
 LO bnd x0 0.0
 UP bnd x0 1.0
 LO bnd x1 3.0
 UP bnd x1 4.0
 LO bnd x2 -2.11
 UP bnd x2 -1.1099999999999999
 LO bnd x3 -2.5
 UP bnd x3 1.5
ENDATA
