NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r0 2
 x0 r1 -1000000000000
 x1 obj -2
 x1 r0 -3
 x1 r1 0.00003
 M1 'MARKER' 'INTEND'
 x2 obj 4
 x2 r1 0.0035
RHS
 rhs r0 15.999997
 rhs r1 -4999999999999.998309
BOUNDS
 LO bnd x0 1
 UP bnd x0 5
 LO bnd x1 -2
 UP bnd x1 1
 LO bnd x2 0.25
 UP bnd x2 0.75
ENDATA
