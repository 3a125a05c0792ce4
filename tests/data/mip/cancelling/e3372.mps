NAME e3372
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 L r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r1 -2999999982
 x0 r2 5
 x1 obj 1
 x1 r0 6
 x1 r1 2999999991
 x2 obj 4
 x2 r0 5
 x2 r2 3000000000
 x3 obj -1
 x3 r0 5
 x3 r1 3
 x3 r2 -3000000002
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 16
 rhs r1 8999999952
 rhs r2 11999999992
BOUNDS
 LO bnd x0 -3
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 2
 LO bnd x2 0
 UP bnd x2 4
 LO bnd x3 -2
 UP bnd x3 0
ENDATA
