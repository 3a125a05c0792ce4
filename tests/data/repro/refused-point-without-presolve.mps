NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0.00002
 x0 r0 50000000000
 x1 obj -2
 x1 r0 -50000000000.5
 x2 obj -5
 x2 r0 1
 x2 r1 1000000000
 x3 obj 5
 x3 r1 -0.0000001
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 -49999999999.5
 rhs r1 999999999.99999985
BOUNDS
 LO bnd x0 -1
 UP bnd x0 0
 LO bnd x1 -1
 UP bnd x1 1
 LO bnd x2 -2
 UP bnd x2 2
 LO bnd x3 -2
 UP bnd x3 1
ENDATA
