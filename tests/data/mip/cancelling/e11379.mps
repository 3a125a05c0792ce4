NAME RANDOM
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 L r1
 E r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 1
 x0 r1 3
 x0 r2 -99999999999
 x1 obj 1
 x1 r0 1
 x1 r2 -1
 x2 obj -4
 x2 r0 100000000
 x2 r1 50000000000
 x3 obj -2
 x3 r0 -100000001
 x3 r1 -50000000002
 x3 r2 100000000000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -300000005
 rhs r1 -150000000010.5
 rhs r2 399999999999
BOUNDS
 LO bnd x0 -3
 UP bnd x0 -2
 LO bnd x1 -2
 UP bnd x1 2
 LO bnd x2 -2
 UP bnd x2 -1
 LO bnd x3 0
 UP bnd x3 3
ENDATA
