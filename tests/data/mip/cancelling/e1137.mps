NAME c1137
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 1
 x0 r0 -100000000002
 x1 obj -1
 x1 r0 3
 x2 obj -5
 x2 r0 100000000000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 9
BOUNDS
 LO bnd x0 -2
 UP bnd x0 0
 LO bnd x1 -1
 UP bnd x1 3
 LO bnd x2 0
 UP bnd x2 1
ENDATA
