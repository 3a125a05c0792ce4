NAME EDGE
OBJSENSE
    MIN
ROWS
 N obj
 G r0
 L r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r0 -10000000
 x1 obj -8
 x1 r1 -6
 x1 r2 -0.006
 x2 obj -5
 x2 r0 1
 x2 r1 6
 x2 r2 0.006
 M1 'MARKER' 'INTEND'
 x3 obj -1
 x4 obj 1000000000
 x4 r1 1
 x4 r2 0.001
RHS
 rhs r0 -0.0000011
 rhs r1 -15.9999833999989
 rhs r2 -0.0160000186000011
 rhs obj 2.5
BOUNDS
 LO bnd x0 0
 UP bnd x0 1
 LO bnd x1 0
 UP bnd x1 4
 LO bnd x2 2
 SC bnd x2 2
 LO bnd x3 0.5
 UP bnd x3 3
 LO bnd x4 0.999999
 SC bnd x4 1.999999
ENDATA
