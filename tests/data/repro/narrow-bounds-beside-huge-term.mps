NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r2 -10000000
 M1 'MARKER' 'INTEND'
 x1 obj 0
 x1 r0 100000000000
 x1 r1 500000000000
 x1 r2 1
 x2 obj 4
 x2 r0 -0.0000001
 x2 r1 -0.00001
RHS
 rhs r0 -0.0000001
 rhs r1 0
 rhs r2 -10000000
RANGES
 rng r0 2
 rng r1 2
 rng r2 1
BOUNDS
 LO bnd x0 -2
 UP bnd x0 1
 LO bnd x1 -0.5
 UP bnd x1 0.5
 LO bnd x2 -0.75
 UP bnd x2 0.25
ENDATA
