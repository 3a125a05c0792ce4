NAME e462
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 r0 -4
 x0 r1 -10000000003
 x1 obj -4
 x1 r0 -2
 x1 r1 10000000000
 x2 obj 2
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 8.000001
 rhs r1 -9999999996.5
BOUNDS
 LO bnd x0 -2
 UP bnd x0 -1
 LO bnd x1 -2
 UP bnd x1 -1
 LO bnd x2 -2
 UP bnd x2 3
ENDATA
