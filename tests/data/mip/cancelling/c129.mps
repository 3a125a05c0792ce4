NAME c129
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 -10000000000
 x1 obj 5
 x1 r0 10000000000
 x1 r1 -2
 x2 obj 3
 x2 r0 -1
 x2 r1 2
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 20000000000.5
 rhs r1 -4
BOUNDS
 LO bnd x0 -3
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 2
 LO bnd x2 -1
 UP bnd x2 1
ENDATA
