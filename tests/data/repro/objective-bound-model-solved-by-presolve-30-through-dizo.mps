NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 L r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 2.5
 x1 obj -0.5
 x1 r0 17
 x2 obj -15
 x2 r0 15
 x3 obj 21.5
 x4 obj 35
 x4 r0 12
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 22
BOUNDS
 LO bnd x0 0
 UP bnd x0 3
 LO bnd x1 0
 UP bnd x1 1
 LO bnd x2 0
 UP bnd x2 2
 LO bnd x3 0
 UP bnd x3 2
 LO bnd x4 0
 UP bnd x4 2
ENDATA
