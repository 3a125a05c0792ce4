NAME RANDOM
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 E r1
 L r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -2
 x0 r1 2
 x0 r2 -50000000001
 x1 obj -1
 x1 r0 -1
 x1 r1 -2
 x1 r2 50000000000
 x2 obj -3
 x2 r0 -100000002
 x2 r1 -3
 x3 obj -4
 x3 r0 100000000
 x3 r1 -6
 x3 r2 3
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -200000003
 rhs r1 7.000003
 rhs r2 -100000000006.5
BOUNDS
 LO bnd x0 0
 UP bnd x0 3
 LO bnd x1 -1
 UP bnd x1 2
 LO bnd x2 0
 UP bnd x2 3
 LO bnd x3 -3
 UP bnd x3 0
ENDATA
