NAME          bnd_mixed_1028
OBJSENSE
    MAX
ROWS
 N  obj
 G  r0
COLUMNS
    M0  'MARKER'  'INTORG'
    x0  obj  7.0
    x0  r0  -8.0
    M1  'MARKER'  'INTEND'
    x1  obj  -4.0
    x1  r0  -9.0
    M2  'MARKER'  'INTORG'
    x2  obj  -7.0
    x2  r0  -5.2
    M3  'MARKER'  'INTEND'
    x3  obj  -0.9
    x3  r0  2.0
    M4  'MARKER'  'INTORG'
    x4  obj  1.0
    x4  r0  -0.32
    MEND  'MARKER'  'INTEND'
RHS
    rhs  r0  -25.98
BOUNDS
 LO bnd x0 2.0
 UP bnd x0 4.0
 LO bnd x1 -1.0
 UP bnd x1 0.0
 LO bnd x2 3.0
 UP bnd x2 7.0
 LO bnd x3 0.5
 UP bnd x3 4.5
 LO bnd x4 -3.0
 UP bnd x4 -1.0
ENDATA
