NAME c393
OBJSENSE
    MIN
ROWS
 N obj
 E r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 3
 x1 obj 3
 x1 r0 -2999999992
 x2 obj -1
 x2 r0 2999999991
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -17999999951.5
BOUNDS
 LO bnd x0 -3
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 5
 LO bnd x2 -2
 UP bnd x2 1
ENDATA
