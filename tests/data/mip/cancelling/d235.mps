NAME d235
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -4
 x0 r0 -100000000000
 x1 obj -3
 x1 r0 100000000000
 x2 obj -1
 x2 r0 3
 x3 obj -2
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 299999999997
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -1
 LO bnd x1 -1
 UP bnd x1 1
 LO bnd x2 -3
 UP bnd x2 0
 LO bnd x3 -2
 UP bnd x3 -1
ENDATA
