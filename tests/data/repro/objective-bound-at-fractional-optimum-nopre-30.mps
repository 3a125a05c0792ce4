NAME          bnd_mixed_1006
ROWS
 N  obj
 E  r0
COLUMNS
    x0  obj  -2.7
    x0  r0  8.0
    M1  'MARKER'  'INTORG'
    x1  obj  -9.0
    x1  r0  3.1
    MEND  'MARKER'  'INTEND'
RHS
    rhs  r0  2.58
BOUNDS
 LO bnd x0 -0.058
 UP bnd x0 2.313
 LO bnd x1 -2.0
 UP bnd x1 1.0
ENDATA
