NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 G r0
 L r1
 E r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r0 3
 x0 r2 4
 x1 obj -5
 x1 r0 3
 x1 r1 4
 x2 obj -1
 x2 r0 -4
 M1 'MARKER' 'INTEND'
 x3 obj 2
 x3 r0 -1
 x3 r1 -5
 x3 r2 -2
RHS
 rhs r0 -14.250002
 rhs r1 11.75
 rhs r2 -10.500002
RANGES
 rng r0 2
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -1
 LO bnd x1 -1
 UP bnd x1 2
 LO bnd x2 1
 UP bnd x2 4
 LO bnd x3 -0.75
 UP bnd x3 3.25
ENDATA
