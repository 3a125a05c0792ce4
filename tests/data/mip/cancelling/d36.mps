NAME d36
OBJSENSE
    MAX
ROWS
 N obj
 L r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 3
 x0 r0 3000000000
 x1 obj 4
 x1 r0 6
 x2 obj -4
 x2 r0 -2999999999
 x3 obj 1
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -3000000006.999999
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -2
 LO bnd x1 -2
 UP bnd x1 1
 LO bnd x2 -3
 UP bnd x2 0
 LO bnd x3 -2
 UP bnd x3 1
ENDATA
