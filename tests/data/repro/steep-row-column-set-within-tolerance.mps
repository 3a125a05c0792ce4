NAME STEEPROW
OBJSENSE
    MIN
ROWS
 N obj
 G r0
 G r1
 L r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -0.00001
 x0 r1 1
 x0 r2 -100000
 M1 'MARKER' 'INTEND'
 x1 obj -5
 x1 r0 -10000000
 x2 obj -3
 x2 r0 1
 x2 r1 -123456.7
 x2 r2 1
RHS
 rhs r0 2499999
 rhs r1 61730.85
 rhs r2 -300000.5
RANGES
 rng r2 1
BOUNDS
 LO bnd x0 1
 UP bnd x0 3
 LO bnd x1 -0.25
 UP bnd x1 0.25
 LO bnd x2 -2.5
 UP bnd x2 1.5
ENDATA
