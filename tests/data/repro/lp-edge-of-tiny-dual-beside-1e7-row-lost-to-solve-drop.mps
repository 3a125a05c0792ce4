NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 E r0
 G r1
COLUMNS
 x0 obj 1
 x0 r0 -10000000
 x0 r1 -7000
 x1 obj 0
 x1 r0 1
 x1 r1 -7000000000
RHS
 rhs r0 17500000.5
 rhs r1 -3499987750
 rhs obj 2.5
RANGES
 rng r0 2
BOUNDS
 LO bnd x0 -2.25
 UP bnd x0 -1.75
 MI bnd x1
 UP bnd x1 0.75
ENDATA
