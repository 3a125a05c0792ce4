NAME RANDOM
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 E r1
 G r2
 G ray
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r0 1
 x0 r1 3000000000
 x0 r2 6
 x1 obj 0
 x1 r0 -1
 x1 r1 -3000000002
 x1 r2 -6
 z obj -1
 z ray 1
 x0 ray -1
 M1 'MARKER' 'INTEND'
RHS
 rhs ray -100
 rhs r0 0
 rhs r1 2
 rhs r2 -0.000002
BOUNDS
 LO bnd z 0
 LO bnd x0 -1
 UP bnd x0 0
 LO bnd x1 -2
 UP bnd x1 1
ENDATA
