NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 G r0
 G r1
 L r2
 G r3
 L r4
 G r5
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 1
 x0 r0 1
 x0 r1 999999999
 x0 r4 3
 x0 r5 0.00003
 x1 obj 0.001
 x1 r0 0.001
 x1 r1 0.00001
 x1 r4 1
 x1 r5 0.00001
 x2 obj 1000000000
 x2 r0 1000000000
 x2 r2 -4
 x2 r3 -0.004
 x3 obj -1000000000.00001
 x3 r0 -1000000000.00001
 x3 r1 2
 x4 obj -2
 x4 r1 -999999999
 x4 r2 1
 x4 r3 0.001
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 999989999.99900001
 rhs r1 -0.00001
 rhs r2 -3.99999
 rhs r3 -0.004
 rhs r4 -0.9999989
 rhs r5 -0.00001
 rhs obj -7
RANGES
 rng r1 0.5
BOUNDS
 LO bnd x0 0
 UP bnd x0 1
 LO bnd x1 -3
 UP bnd x1 -1
 LO bnd x2 0
 UP bnd x2 1
 LO bnd x3 0
 UP bnd x3 1
 LO bnd x4 0
 UP bnd x4 1
ENDATA
