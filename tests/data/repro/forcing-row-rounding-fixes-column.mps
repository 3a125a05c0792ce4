NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -3
 x0 r1 -10000000
 x1 obj 3
 x2 obj 3
 M1 'MARKER' 'INTEND'
 x3 obj 4
 x3 r0 0.00001
 x3 r1 1
 x4 obj 4
 x4 r0 100000000000
RHS
 rhs r0 -49000000000.00001
 rhs r1 9999998.5
RANGES
 rng r0 -0.5
BOUNDS
 LO bnd x0 -2
 UP bnd x0 -1
 LO bnd x1 -3
 UP bnd x1 0
 LO bnd x2 0
 UP bnd x2 4
 LO bnd x3 -1
 UP bnd x3 0
 LO bnd x4 -0.49
 UP bnd x4 2.01
ENDATA
