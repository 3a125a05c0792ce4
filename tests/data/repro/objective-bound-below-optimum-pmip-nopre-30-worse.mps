NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 L r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 4
 x0 r1 -2
 x0 r2 -0.00002
 x1 obj -9
 x1 r0 -2
 x1 r1 -1
 x1 r2 -0.00001
 x2 obj -8
 x2 r1 -4
 x2 r2 -0.00004
 x3 obj -5
 x3 r1 -4
 x3 r2 -0.00004
 x4 obj 2
 x4 r0 -2
 x4 r1 5
 x4 r2 0.00005
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 4
 rhs r1 0.0000011
 rhs r2 -0.000000000011
 rhs obj 2.5
BOUNDS
 LO bnd x0 0
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 1
 LO bnd x2 -3
 UP bnd x2 -2
 LO bnd x3 -1
 UP bnd x3 1
 LO bnd x4 -3
 UP bnd x4 -1
ENDATA
