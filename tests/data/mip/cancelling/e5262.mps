NAME e5262
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -4
 x0 r0 3
 x0 r1 -1
 x1 obj -4
 x1 r0 -99999991
 x1 r1 50000000000
 x2 obj -2
 x2 r0 100000000
 x2 r1 -50000000003
 x3 obj 2
 x3 r0 -4
 x3 r1 -2
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 299999989
 rhs r1 -150000000002
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -1
 LO bnd x1 -1
 UP bnd x1 0
 LO bnd x2 -1
 UP bnd x2 3
 LO bnd x3 -2
 UP bnd x3 -1
ENDATA
