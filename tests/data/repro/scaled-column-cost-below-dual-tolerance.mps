NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 1
 x0 r0 3500
 x1 obj -5
 M1 'MARKER' 'INTEND'
 x2 obj 4
 x2 r0 3500000000000
 x3 obj 2
 x3 r0 0.00001
RHS
 rhs r0 -8749999993000.0000275
BOUNDS
 LO bnd x0 1
 UP bnd x0 5
 LO bnd x1 -2
 UP bnd x1 -1
 LO bnd x2 -2.5
 UP bnd x2 0
 LO bnd x3 -1
 UP bnd x3 1.5
ENDATA
