NAME c403
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -3
 x0 r0 100000000000
 x1 obj -1
 x2 obj -2
 x3 obj -3
 x3 r0 -100000000000
 x4 obj 3
 x4 r0 6
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 99999999994
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -1
 LO bnd x1 -3
 UP bnd x1 -2
 LO bnd x2 -3
 UP bnd x2 -2
 LO bnd x3 -3
 UP bnd x3 -2
 LO bnd x4 -1
 UP bnd x4 0
ENDATA
