NAME          near252side
ROWS
 N  obj
 L  r0
 E  r1
 E  r2
COLUMNS
    M0  'MARKER'  'INTORG'
    x0  r0  3.0
    x0  r1  3.0
    x1  obj  -3.0
    x1  r0  -2.0
    x1  r1  -3.0
    x1  r2  -3.0
    x2  obj  -1.0
    x2  r0  -3.0
    x2  r2  -3.0
    x3  obj  -2.0
    x3  r1  3.0
    x3  r2  -2.0
    MEND  'MARKER'  'INTEND'
RHS
    rhs  obj  -1000.0
    rhs  r0  1546.0
    rhs  r1  -6755399441055258.0
    rhs  r2  9007199254742332.0
BOUNDS
 LO bnd x0 -4503599627370643.0
 UP bnd x0 -4503599627370641.0
 LO bnd x1 1.0
 UP bnd x1 5.0
 LO bnd x2 -4503599627371159.0
 UP bnd x2 -4503599627371155.0
 LO bnd x3 2251799813685558.0
 UP bnd x3 2251799813685560.0
ENDATA
