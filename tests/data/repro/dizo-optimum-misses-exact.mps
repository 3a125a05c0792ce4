NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -2
 x0 r0 50000000000
 x1 obj -5
 x1 r0 0.001
 x2 obj 1
 M1 'MARKER' 'INTEND'
 x3 obj 2
 x3 r0 -50000000009
 x4 obj 1
RHS
 rhs r0 -38000000006.839
BOUNDS
 LO bnd x0 0
 UP bnd x0 0
 LO bnd x1 -1
 UP bnd x1 1
 LO bnd x2 -2
 UP bnd x2 2
 LO bnd x3 -0.49
 UP bnd x3 2.01
 LO bnd x4 -2.5
 UP bnd x4 -2
ENDATA
