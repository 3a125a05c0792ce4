NAME e32
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 E r1
 G r2
 G r3
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 50000000000
 x0 r2 100000000000
 x0 r3 -5
 x1 obj -5
 x1 r0 1
 x1 r2 -99999999999
 x1 r3 -4
 x2 obj 5
 x2 r0 -50000000001
 x2 r3 6
 x3 obj -1
 x3 r3 4
 x4 obj -4
 x4 r1 -5
 x4 r3 3
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -100000000000.5
 rhs r1 15
 rhs r2 -200000000000.5
 rhs r3 -8.000002
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -2
 LO bnd x1 -3
 UP bnd x1 -1
 LO bnd x2 -1
 UP bnd x2 0
 LO bnd x3 -3
 UP bnd x3 0
 LO bnd x4 -3
 UP bnd x4 -2
ENDATA
