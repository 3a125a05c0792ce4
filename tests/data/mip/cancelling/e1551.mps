NAME e1551
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -2
 x0 r0 4
 x1 obj -5
 x1 r0 -4
 x1 r1 -49999999991
 x2 obj 2
 x2 r0 -4
 x3 obj -5
 x3 r1 50000000000
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 4.000001
 rhs r1 -149999999991
BOUNDS
 LO bnd x0 -2
 UP bnd x0 0
 LO bnd x1 0
 UP bnd x1 4
 LO bnd x2 -3
 UP bnd x2 -2
 LO bnd x3 -3
 UP bnd x3 -2
ENDATA
