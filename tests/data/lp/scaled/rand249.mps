NAME RAND
ROWS
 N obj
 E r0
 G r1
 G r2
 L r3
 G r4
 G r5
 G r6
 E r7
 G r8
 E r9
 L r10
 G r11
 G r12
COLUMNS
 x0 obj -2
 x0 r0 -2
 x0 r3 8
 x0 r4 3
 x0 r6 2
 x0 r8 -4
 x0 r12 3000000
 x1 obj 5
 x1 r4 -4
 x1 r8 -2
 x1 r11 -7
 x1 r12 -8
 x2 obj -3
 x2 r1 6
 x2 r4 8
 x2 r6 -4
 x3 obj 2
 x4 obj 2
 x4 r4 -7
 x4 r5 -8
 x4 r8 7
 x4 r9 6
 x4 r10 -1
 x5 obj -1
 x5 r4 -3
 x5 r5 4
 x5 r7 -2
 x6 obj 9
 x6 r0 6
 x6 r3 6
 x6 r7 6
 x7 obj -2
 x7 r4 3
 x7 r8 1
 x8 obj 2
 x8 r0 1
 x8 r3 -3
 x8 r5 -8
 x8 r7 -2
 x8 r11 5
 x9 obj -3
 x9 r7 5
 x9 r12 6
 x10 obj -9
 x10 r3 -5
 x10 r4 -7
 x10 r9 -9
 x11 obj 9
 x11 r2 -600000000
 x12 obj -6
 x12 r0 1
 x12 r4 -7
 x12 r8 -1
 x12 r9 3
 x13 obj -9
 x13 r5 4
 x13 r6 9
 x14 obj 2
 x14 r0 5000
 x14 r1 -9
 x15 obj 8
 x15 r0 -5
 x15 r1 -6
 x15 r4 8
 x15 r6 -8
 x15 r10 3
 x16 obj 5
 x16 r4 -600000000
 x16 r7 7
 x16 r9 9
 x16 r10 8
 x16 r12 -6
 x17 obj -4
 x17 r0 -4
 x17 r5 -4
 x17 r10 -60000000
 x17 r11 -7
 x18 obj 4
 x18 r0 -8
 x18 r1 -1
 x18 r2 -8
 x18 r12 -2
 x19 obj 0
 x19 r4 -6
 x19 r5 -4
 x19 r6 -70000
 x19 r7 1
 x19 r8 -400000
 x19 r9 2
 x20 obj 9
 x20 r2 -6
 x20 r6 8
 x20 r8 5
 x20 r11 3
 x21 obj -5
 x21 r2 -4
 x21 r5 8
 x21 r6 -8
 x22 obj -3
 x22 r0 -3
 x22 r1 -9
RHS
 rhs r0 -10046
 rhs r1 -23
 rhs r2 -2999999967
 rhs r3 1
 rhs r4 -600000022
 rhs r5 -114
 rhs r6 -70116
 rhs r7 21
 rhs r8 -400069
 rhs r9 -40
 rhs r10 -539999977
 rhs r11 -123
 rhs r12 8999932
RANGES
 rng r6 6
 rng r8 4
 rng r11 6
BOUNDS
 LO bnd x0 -1
 LO bnd x1 5
 MI bnd x2
 UP bnd x2 3
 FR bnd x4
 LO bnd x5 -4
 LO bnd x8 3
 UP bnd x8 9
 LO bnd x11 5
 UP bnd x11 13
 MI bnd x13
 UP bnd x13 -5
 MI bnd x14
 UP bnd x14 1
 LO bnd x17 5
 LO bnd x18 -3
 LO bnd x19 -1
 UP bnd x19 3
 MI bnd x20
 UP bnd x20 -2
 FR bnd x21
ENDATA
