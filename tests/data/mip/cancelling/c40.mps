NAME c40
OBJSENSE
    MIN
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 70000000000
 x1 obj 1
 x1 r0 -69999999999
 x2 obj 5
 x3 obj -3
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -0.5
BOUNDS
 LO bnd x0 -3
 UP bnd x0 0
 LO bnd x1 -2
 UP bnd x1 -1
 LO bnd x2 -1
 UP bnd x2 1
 LO bnd x3 -1
 UP bnd x3 0
ENDATA
