NAME RAND
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 L r5
 L r6
 E r7
 G r8
 L r9
COLUMNS
 x0 obj -3
 x0 r2 -70000
 x0 r4 -5
 x0 r8 8000000000
 x0 r9 -4
 x1 obj -4
 x1 r2 8
 x1 r5 -5
 x1 r9 -6
 x2 obj -7
 x3 obj 1
 x3 r0 -10000
 x3 r3 -6
 x3 r6 6
 x4 obj -4
 x4 r1 -5
 x4 r2 -6
 x4 r5 -4
 x4 r8 -5
 x5 obj 1
 x5 r7 -9
 x6 obj -8
 x6 r8 3
 x7 obj -2
 x7 r5 2
 x7 r8 5
 x8 obj 4
 x8 r0 -7
 x8 r3 -6
 x8 r6 -200000000
 x8 r7 -6
 x9 obj -3
 x9 r0 -4
 x9 r7 -3
 x9 r9 9
 x10 obj -6
 x10 r4 3000
 x10 r8 4
 x10 r9 8
 x11 obj 7
 x11 r0 -6
 x11 r1 6
 x11 r7 -7
 x12 obj -1
 x12 r0 6
 x12 r9 9
 x13 obj -8
 x13 r1 -4
 x13 r3 -5
 x13 r5 -7
 x13 r6 7
 x13 r9 -5
RHS
 rhs r0 -29994
 rhs r1 -24
 rhs r2 -49
 rhs r3 -19
 rhs r4 18000
 rhs r5 -25
 rhs r6 800000047
 rhs r7 -15
 rhs r8 20
 rhs r9 42
RANGES
 rng r0 8
 rng r2 3
BOUNDS
 LO bnd x0 -5
 FR bnd x1
 MI bnd x2
 UP bnd x2 1
 LO bnd x3 -1
 LO bnd x6 -3
 UP bnd x6 0
 LO bnd x7 1
 MI bnd x8
 UP bnd x8 -1
 LO bnd x10 2
 UP bnd x10 11
 FR bnd x12
 LO bnd x13 1
ENDATA
