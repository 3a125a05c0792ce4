NAME t
ROWS
 N obj
 E r0
 E r1
 E r2
COLUMNS
 M1 'MARKER' 'INTORG'
 s0 obj 0
 s0 r0 1
 s0 r1 -2
 s0 r2 1
 s1 obj 18
 s1 r0 -1
 s1 r1 -2
 s1 r2 1
 s2 obj 0
 s2 r0 3
 s2 r1 -1
 s2 r2 2
 s3 obj 14
 s3 r0 -2
 s3 r1 -1
 s3 r2 -2
 s4 obj 22
 s4 r0 -2
 s4 r1 -2
 s4 r2 3
 s5 obj 0
 s5 r0 1
 s5 r1 3
 s5 r2 3
 s6 obj 24
 s6 r0 3
 s6 r1 -2
 s6 r2 -2
 s7 obj 22
 s7 r0 -1
 s7 r1 2
 s7 r2 1
 s8 obj 6.5
 s8 r0 3
 s8 r1 3
 s8 r2 -1
 s9 obj 0
 s9 r0 3
 s9 r1 -2
 s9 r2 3
 s10 obj 26
 s10 r0 3
 s10 r1 -1
 s10 r2 1
 s11 obj 5.5
 s11 r0 1
 s11 r1 2
 s11 r2 3
 s12 obj 0
 s12 r0 2
 s12 r1 -2
 s12 r2 -1
 s13 obj 18
 s13 r0 -2
 s13 r1 -2
 s13 r2 1
 s14 obj 0
 s14 r0 2
 s14 r1 1
 s14 r2 2
 s15 obj 25
 s15 r0 2
 s15 r1 2
 s15 r2 -2
 s16 obj 14
 s16 r0 -2
 s16 r1 -2
 s16 r2 2
 M2 'MARKER' 'INTEND'
RHS
 rhs r0 120
 rhs r1 124
 rhs r2 133
BOUNDS
 LO bnd s0 23
 SI bnd s0 1e30
 LO bnd s1 19
 SI bnd s1 1e30
 LO bnd s2 23
 SI bnd s2 1e30
 LO bnd s3 13
 SI bnd s3 1e30
 LO bnd s4 23
 SI bnd s4 1e30
 LO bnd s5 13
 SI bnd s5 1e30
 LO bnd s6 23
 SI bnd s6 1e30
 LO bnd s7 23
 SI bnd s7 1e30
 LO bnd s8 6.5
 SI bnd s8 1e30
 LO bnd s9 6.5
 SI bnd s9 1e30
 LO bnd s10 29
 SI bnd s10 1e30
 LO bnd s11 6.5
 SI bnd s11 1e30
 LO bnd s12 17
 SI bnd s12 1e30
 LO bnd s13 17
 SI bnd s13 1e30
 LO bnd s14 7
 SI bnd s14 1e30
 LO bnd s15 23
 SI bnd s15 1e30
 LO bnd s16 17
 SI bnd s16 1e30
ENDATA
