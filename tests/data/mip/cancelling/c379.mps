NAME c379
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 L r1
 L r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 r1 70000000000
 x0 r2 2
 x1 obj 0
 x2 obj 1
 x2 r0 -50000000000
 x3 obj -1
 x3 r0 50000000000
 x3 r1 -70000000000
 x3 r2 2
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 0.5
 rhs r2 -7.999997
BOUNDS
 LO bnd x0 -3
 UP bnd x0 0
 LO bnd x1 0
 UP bnd x1 1
 LO bnd x2 -2
 UP bnd x2 0
 LO bnd x3 -2
 UP bnd x3 1
ENDATA
