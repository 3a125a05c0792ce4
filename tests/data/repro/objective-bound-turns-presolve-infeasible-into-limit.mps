NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 E r0
 E r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0
 x0 r0 0.5
 x1 obj 0
 x1 r1 2
 x2 obj 0
 x2 r0 100000000000
 M1 'MARKER' 'INTEND'
 x4 obj 0
 x4 r0 -99999999997
 x4 r1 5
RHS
 rhs r0 -299999999990.5
 rhs r1 13
BOUNDS
 LO bnd x0 1
 UP bnd x0 4
 LO bnd x1 -1
 UP bnd x1 0
 LO bnd x2 -1
 UP bnd x2 0
 LO bnd x4 0.5
 UP bnd x4 3
ENDATA
