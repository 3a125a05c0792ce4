NAME semirow
ROWS
 N obj
 G r0
 G r1
 G r2
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 4
 x0 r1 2
 M0e 'MARKER' 'INTEND'
 M1 'MARKER' 'INTORG'
 x2 obj -4
 x2 r0 3
 x2 r1 -5
 M1e 'MARKER' 'INTEND'
 M2 'MARKER' 'INTORG'
 x3 obj -2
 x3 r0 5
 x3 r2 -1
 M2e 'MARKER' 'INTEND'
 M3 'MARKER' 'INTORG'
 x4 obj -4
 x4 r0 -4
 M3e 'MARKER' 'INTEND'
 M4 'MARKER' 'INTORG'
 x5 obj -5
 x5 r0 4
 M4e 'MARKER' 'INTEND'
 x6 obj 2
 x6 r2 1
RHS
 rhs r0 21.5
 rhs r1 -20
 rhs r2 -1e-06
BOUNDS
 LO bnd x0 -2
 UP bnd x0 1
 LO bnd x2 1
 SI bnd x2 4
 LO bnd x3 0
 UP bnd x3 1
 LO bnd x4 -1
 UP bnd x4 1
 LO bnd x5 0
 UP bnd x5 1
 LO bnd x6 1
 SC bnd x6 7.5
ENDATA
