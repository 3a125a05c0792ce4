NAME RAND
ROWS
 N obj
 E r0
 E r1
 G r2
 G r3
 G r4
 G r5
 E r6
 G r7
 G r8
 L r9
 G r10
 G r11
 G r12
 L r13
 G r14
 G r15
 G r16
COLUMNS
 x0 obj 0
 x0 r4 -5
 x0 r6 8
 x0 r13 -4
 x1 obj 5
 x1 r3 -3
 x1 r5 -5
 x1 r7 -3
 x1 r8 -9
 x1 r11 9
 x1 r13 4
 x2 obj -6
 x2 r1 -6
 x2 r6 -20000000
 x2 r9 -5
 x2 r14 5
 x2 r16 -2
 x3 obj -7
 x3 r3 2
 x3 r4 2
 x3 r5 1
 x3 r10 -3
 x3 r11 2
 x3 r12 50000000
 x3 r13 6
 x4 obj 8
 x4 r3 5
 x4 r4 6
 x4 r6 -4
 x4 r9 2
 x4 r13 4
 x5 obj -2
 x5 r1 -5
 x5 r5 7
 x5 r9 -7
 x5 r10 9
 x5 r11 6
 x6 obj 8
 x6 r3 2
 x6 r4 -5
 x6 r6 -4
 x6 r10 5
 x6 r15 -1
 x7 obj -7
 x7 r3 -3
 x7 r7 -1
 x7 r8 -9
 x7 r12 -5
 x7 r16 -3
 x8 obj 1
 x8 r1 2
 x8 r10 4
 x9 obj 6
 x9 r10 9000000
 x10 obj -6
 x10 r10 -6
 x10 r11 -7
 x10 r12 -7
 x10 r16 1
 x11 obj -1
 x11 r0 9
 x11 r3 9
 x11 r6 7
 x11 r10 -9
 x11 r13 -8
 x12 obj -2
 x12 r8 9
 x12 r15 -8
 x13 obj 4
 x13 r3 8
 x13 r9 -6
 x13 r10 8
 x13 r11 7
 x13 r15 -2
 x14 obj -2
 x14 r1 3
 x14 r5 4
 x14 r7 6
 x14 r10 -3
 x14 r13 -5
 x15 obj -3
 x15 r6 -6
 x15 r8 -1000
 x15 r10 1
 x15 r12 7
 x15 r16 8
 x16 obj 1
 x16 r0 3
 x16 r2 -3
 x16 r4 -5
 x16 r5 -9
 x16 r11 -8
 x17 obj -1
 x17 r0 -50000000
 x17 r4 9
 x17 r7 8
 x17 r10 3
 x17 r11 -2
 x17 r16 -9000000000
 x18 obj -1
 x18 r4 900000
 x18 r6 7
 x18 r14 -60000000
 x19 obj 8
 x19 r0 -2
 x19 r2 400000000
 x19 r3 -8
 x19 r7 -9
 x19 r11 -2
 x19 r12 6
RHS
 rhs r0 65
 rhs r1 -16
 rhs r2 -1600000014
 rhs r3 53
 rhs r4 -2699990
 rhs r5 -12
 rhs r6 20
 rhs r7 31
 rhs r8 -2986
 rhs r9 13
 rhs r10 -9000101
 rhs r11 -64
 rhs r12 149999944
 rhs r13 -14
 rhs r14 179999997
 rhs r15 -28
 rhs r16 19
RANGES
 rng r2 4
 rng r8 9
 rng r10 3
 rng r12 4
 rng r14 5
 rng r15 3
BOUNDS
 LO bnd x6 -4
 UP bnd x6 -3
 FR bnd x9
 LO bnd x10 2
 UP bnd x10 8
 LO bnd x12 4
 UP bnd x12 11
 MI bnd x13
 UP bnd x13 0
 LO bnd x16 3
 UP bnd x16 6
 FR bnd x17
 FR bnd x18
 MI bnd x19
 UP bnd x19 -4
ENDATA
