NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 L r0
 G r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5.5
 x0 r0 10
 x0 r1 9
 x1 obj 34
 x1 r0 13
 x1 r1 28
 x2 obj -39
 x2 r0 4
 x2 r1 21
 x3 obj 18
 x3 r1 20
 x4 obj 16
 x4 r0 21
 x4 r1 12
 x5 obj 21
 x5 r0 18
 x5 r1 15
 x6 obj -4.5
 x6 r1 10
 x7 obj 21
 x7 r0 3
 x7 r1 1
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 152
 rhs r1 246
BOUNDS
 LO bnd x0 0
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 1
 LO bnd x2 0
 UP bnd x2 4
 LO bnd x3 0
 UP bnd x3 3
 LO bnd x4 0
 UP bnd x4 4
 LO bnd x5 0
 UP bnd x5 3
 LO bnd x6 0
 UP bnd x6 4
 LO bnd x7 0
 UP bnd x7 2
ENDATA
