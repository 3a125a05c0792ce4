NAME a81c
ROWS
 N obj
 E r0
 E r1
 L r2
 G r3
 L r4
COLUMNS
 x0 obj -1
 x1 obj -2
 x1 r0 -1000000
 x2 obj 5
 x3 obj 2
 x3 r2 -1
 x4 obj 0
 x4 r0 1000000
 x4 r1 -2
 x5 obj 0
 x5 r1 1000000
 M0 'MARKER' 'INTORG'
 x6 obj 0
 M1 'MARKER' 'INTEND'
 M2 'MARKER' 'INTORG'
 x7 obj 0
 x7 r0 2
 x7 r1 1
 x7 r3 3
 M3 'MARKER' 'INTEND'
 x8 obj 0
 x8 r1 -1
 x9 obj 2
 M4 'MARKER' 'INTORG'
 z obj 0
 z r4 1
 y obj 0
 y r4 -1
 M5 'MARKER' 'INTEND'
RHS
 rhs r0 -1000006
 rhs r1 -4000003
 rhs r2 -1
 rhs r3 -9
 rhs obj 7
BOUNDS
 BV bnd x0
 BV bnd x1
 LI bnd x2 -1
 UI bnd x2 0
 LI bnd x3 -900000000000000
 UI bnd x3 9007199254740992.0
 BV bnd x4
 LO bnd x5 1
 SI bnd x5 2
 MI bnd x6
 UP bnd x6 2
 MI bnd x7
 UP bnd x7 -2
 LI bnd x8 -1000000000000000.0
 UI bnd x8 1000000000000000.0
 LI bnd x9 -9007199254740992.0
 UI bnd x9 0
 PL bnd z
 PL bnd y
ENDATA
