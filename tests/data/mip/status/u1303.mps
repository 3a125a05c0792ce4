NAME u1303
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 E r1
 G ray
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0
 x0 r1 700000000000
 x1 obj 1
 x1 r0 -2999999994
 x1 r1 -700000000000
 x2 obj 0
 x2 r0 2999999991
 x2 r1 6
 z obj -1
 z ray 1
 x0 ray -1
 M1 'MARKER' 'INTEND'
RHS
 rhs ray -100
 rhs r0 -2999999988
 rhs r1 -9
BOUNDS
 LO bnd z 0
 LO bnd x0 -1
 UP bnd x0 0
 LO bnd x1 -1
 UP bnd x1 1
 LO bnd x2 -3
 UP bnd x2 -2
ENDATA
