NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0
 x0 r0 -0.00001
 x1 obj 4
 x1 r0 3000
 x1 r1 -0.00001
 x2 obj -4
 x2 r0 -0.001
 M1 'MARKER' 'INTEND'
 x3 obj 1
 x3 r1 -30000000000
RHS
 rhs r0 0.50202
 rhs r1 10950000000.00001
BOUNDS
 LO bnd x0 -3
 UP bnd x0 0
 LO bnd x1 -2
 UP bnd x1 0
 LO bnd x2 -2
 UP bnd x2 2
 LO bnd x3 -0.99
 UP bnd x3 1.51
ENDATA
