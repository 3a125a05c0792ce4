NAME RANDOM
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 L r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r1 4
 x0 r2 3
 x1 obj -5
 x1 r0 -50000000002
 x1 r1 -3
 x2 obj -1
 x2 r0 50000000000
 x2 r2 4
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 0
 rhs r1 -12.000002
 rhs r2 -10
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -1
 LO bnd x1 -1
 UP bnd x1 1
 LO bnd x2 -2
 UP bnd x2 2
ENDATA
