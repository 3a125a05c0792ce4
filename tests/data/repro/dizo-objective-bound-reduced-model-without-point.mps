NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 E r0
 E r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0.000006
 x0 r0 1
 x0 r1 0.000003
 x0 r2 5
 x1 obj 0
 x1 r2 5
 x2 obj -2000000000000
 x2 r0 -10000000000.00001
 x2 r1 -1000000000000
 x3 obj -1
 x3 r0 0.00001
 x3 r2 2
 x4 obj -1
 x4 r2 -6
 M1 'MARKER' 'INTEND'
 x5 obj 2000000000000
 x5 r0 10000000000
 x5 r1 1000000000000
RHS
 rhs r0 14999999999.99999
 rhs r1 1500000000000
 rhs r2 4
 rhs obj -7
BOUNDS
 LO bnd x0 -1
 UP bnd x0 1
 LO bnd x1 1
 UP bnd x1 2
 LO bnd x2 -1
 UP bnd x2 1
 LO bnd x3 0
 UP bnd x3 2
 LO bnd x4 0
 UP bnd x4 2
 LO bnd x5 0
 UP bnd x5 2.5
ENDATA
