NAME semi5
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 L r4
COLUMNS
 x0 obj 1
 x0 r0 1
 x1 obj 1
 x1 r1 1
 x2 obj 1
 x2 r2 1
 x3 obj 1
 x3 r3 1
 y obj -1
 y r4 1
 M1 'MARKER' 'INTORG'
 b r4 -300000
 M2 'MARKER' 'INTEND'
RHS
 rhs r0 0.5
 rhs r1 0.5
 rhs r2 0.5
 rhs r3 0.5
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e+30
 LO bnd x1 1
 SC bnd x1 1e+30
 LO bnd x2 1
 SC bnd x2 1e+30
 LO bnd x3 1
 SC bnd x3 1e+30
 LO bnd y 1
 SC bnd y 1e+30
 UP bnd b 1
ENDATA
