NAME e2070
OBJSENSE
    MAX
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0
 x1 obj -5
 x1 r0 -100000000000
 x2 obj -1
 x2 r0 100000000000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 0
BOUNDS
 LO bnd x0 -3
 UP bnd x0 0
 LO bnd x1 -3
 UP bnd x1 -2
 LO bnd x2 -3
 UP bnd x2 -2
ENDATA
