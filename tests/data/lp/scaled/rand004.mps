NAME RAND
ROWS
 N obj
 L r0
 E r1
 G r2
 E r3
 E r4
 G r5
 G r6
 G r7
 G r8
 L r9
 G r10
 L r11
COLUMNS
 x0 obj -4
 x0 r3 2
 x0 r5 1
 x0 r10 600000000
 x1 obj 0
 x1 r1 2
 x1 r7 -9
 x1 r8 8
 x2 obj 2
 x2 r7 -4
 x2 r10 -9
 x3 obj -3
 x3 r0 4000000
 x3 r7 -1
 x4 obj 9
 x4 r2 400000
 x4 r3 -3
 x4 r4 4
 x4 r6 3
 x4 r7 3
 x4 r8 2
 x5 obj 2
 x5 r1 1
 x5 r3 -8
 x5 r8 7
 x5 r10 -6
 x6 obj -7
 x6 r1 -8
 x6 r3 -4
 x6 r4 5
 x6 r6 -1
 x7 obj -7
 x7 r0 -8
 x7 r4 40000
 x7 r8 2000
 x8 obj 3
 x8 r0 5
 x8 r1 9
 x8 r2 -3
 x8 r7 1
 x9 obj -4
 x9 r5 -3
 x9 r6 -5
 x9 r8 8
 x9 r10 -2
 x10 obj 1
 x10 r0 8
 x10 r1 1
 x10 r2 -1
 x10 r4 -1
 x10 r11 2
 x11 obj 2
 x11 r4 7
 x11 r6 -80000000
 x11 r10 -2
 x12 obj 1
 x12 r1 -9
 x12 r4 -2
 x12 r9 8
 x13 obj -4
 x13 r0 -3
 x13 r1 -7
 x13 r3 7
 x13 r9 -4
RHS
 rhs r0 -4000044
 rhs r1 -79
 rhs r2 800004
 rhs r3 -8
 rhs r4 58
 rhs r5 -17
 rhs r6 -240000029
 rhs r7 -10
 rhs r8 58
 rhs r9 -11
 rhs r10 1799999932
 rhs r11 -3
RANGES
 rng r5 7
 rng r6 8
BOUNDS
 LO bnd x3 -5
 UP bnd x3 -1
 LO bnd x7 -1
 UP bnd x7 3
 LO bnd x8 -1
 UP bnd x8 5
 FR bnd x10
 LO bnd x12 -4
 UP bnd x12 5
ENDATA
