NAME u5515
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 G ray
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -3
 x0 r0 10000000000
 x1 obj 1
 x1 r0 -10000000002
 z obj -1
 z ray 1
 x0 ray -1
 M1 'MARKER' 'INTEND'
RHS
 rhs ray -100
 rhs r0 -30000000003
BOUNDS
 LO bnd z 0
 LO bnd x0 -2
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 1
ENDATA
