NAME binwide
OBJSENSE
    MAX
ROWS
 N obj
 L r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 1
 x0 r0 1
 x1 obj -1
 x1 r0 1
 M1 'MARKER' 'INTEND'
 x2 obj 0.5
 x2 r0 1
RHS
 rhs r0 3
BOUNDS
 BV bnd x0
 UP bnd x0 0.5
 BV bnd x1
 LO bnd x1 0.5
 UP bnd x2 1
ENDATA
