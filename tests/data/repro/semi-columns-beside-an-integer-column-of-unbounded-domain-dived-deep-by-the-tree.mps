NAME deepdive
ROWS
 N obj
 E r0
 E r1
 E r2
COLUMNS
 s0 obj -3
 s0 r1 3
 s0 r2 0.5
 M1 'MARKER' 'INTORG'
 s1 obj 0
 s1 r0 0.5
 s1 r2 1
 s2 obj 0
 s3 obj 23
 s3 r1 1
 M4 'MARKER' 'INTEND'
 s4 obj 0
 s4 r1 1
 s5 obj 13
 s5 r0 -3
 s5 r1 4
 s5 r2 3
 s6 obj 0
 s6 r0 3
 s6 r2 0.5
 M7 'MARKER' 'INTORG'
 p0 obj 0
 p0 r0 2
 p0 r2 1
 M8 'MARKER' 'INTEND'
 p1 obj 0
 p1 r0 4
 p1 r2 3
 p2 obj 0
 p2 r0 3
 p2 r1 2
RHS
 rhs r0 302.0
 rhs r1 190
 rhs r2 89.0
BOUNDS
 LO bnd s0 10
 SC bnd s0 1e30
 LO bnd s1 20
 SI bnd s1 1e30
 LO bnd s2 13
 SI bnd s2 1e30
 LO bnd s3 13
 SI bnd s3 1e30
 LO bnd s4 7.5
 SC bnd s4 1e30
 LO bnd s5 20
 SC bnd s5 1e30
 LO bnd s6 1
 SC bnd s6 1e30
 PL bnd p0
 FR bnd p1
 UP bnd p2 50
ENDATA
