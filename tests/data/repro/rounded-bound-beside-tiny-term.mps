NAME TINYEQ
ROWS
 N obj
 G r0
 L r1
 E r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj -5
 x0 r1 1
 x0 r2 1e-05
 M1 'MARKER' 'INTEND'
 x1 obj 3
 x1 r0 -3
 x1 r1 -2
 x2 obj -2
 x2 r0 1
 x2 r2 1000000000
RHS
 rhs r0 -9.875003
 rhs r1 -7
 rhs r2 624999999.999993
 rhs obj -3
BOUNDS
 LI bnd x0 -3
 UI bnd x0 0
 LO bnd x1 0.5
 UP bnd x1 4.5
 LO bnd x2 -2
 UP bnd x2 1.5
ENDATA
