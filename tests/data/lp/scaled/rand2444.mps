NAME RAND
ROWS
 N obj
 L r0
 G r1
 G r2
 G r3
 G r4
 G r5
 E r6
 L r7
 G r8
 E r9
 G r10
 E r11
 L r12
 E r13
 G r14
 L r15
 G r16
 G r17
 G r18
COLUMNS
 x0 obj 6
 x0 r0 4
 x0 r5 6
 x0 r6 -2
 x0 r9 -7
 x1 obj 9
 x1 r9 4
 x1 r12 9
 x1 r15 2
 x2 obj 8
 x2 r1 -9
 x2 r7 7
 x2 r8 -2
 x2 r9 7
 x2 r16 -3
 x2 r18 -8
 x3 obj 6
 x3 r5 -2
 x3 r14 7
 x3 r15 7
 x4 obj 7
 x4 r2 2
 x4 r4 -1
 x4 r8 3
 x5 obj 3
 x5 r5 -8
 x5 r11 4
 x5 r16 -4
 x6 obj 8
 x6 r0 -700000
 x6 r1 4
 x6 r5 -3
 x6 r6 8
 x7 obj -1
 x7 r1 3
 x7 r5 -3
 x7 r10 4
 x7 r13 -3
 x7 r14 9
 x7 r16 6
 x8 obj 5
 x8 r2 -5000
 x8 r3 -3
 x8 r6 -200000
 x8 r8 -90000000
 x8 r12 -600000
 x8 r14 5
 x8 r16 7
 x8 r18 -1
 x9 obj -6
 x9 r0 -3
 x9 r1 -1
 x9 r10 1
 x9 r17 6
 x10 obj -3
 x10 r0 2
 x10 r5 -7
 x10 r7 -8
 x10 r10 -9
 x10 r11 -9
 x10 r15 9
 x10 r16 -6
 x10 r17 -9
 x11 obj -2
 x11 r1 2
 x11 r3 -4
 x11 r11 -7
 x11 r14 3
 x11 r15 5
 x11 r18 3
 x12 obj -7
 x12 r0 6
 x12 r8 6
 x12 r14 5
 x12 r16 -7
 x13 obj 3
 x13 r0 7
 x13 r3 9
 x13 r4 40000
 x13 r5 -8
 x13 r6 2
 x13 r14 3
 x13 r17 -6
 x13 r18 -3
 x14 obj -4
 x14 r0 -7
 x14 r1 9
 x14 r4 7
 x14 r7 7
 x14 r14 -6
 x14 r16 300000
 x15 obj -4
 x15 r3 -5
 x15 r13 -6
 x15 r14 9000000000
 x16 obj -7
 x16 r0 -1
 x16 r1 3
 x16 r12 -9
 x16 r13 -6
 x16 r18 1
 x17 obj -6
 x17 r1 5
 x17 r9 -3
 x17 r13 -9
 x17 r14 -4
 x18 obj -4
 x18 r3 7
 x18 r6 -2
 x18 r18 -8
 x19 obj 6
 x19 r1 9
 x19 r4 -2
 x20 obj 2
 x20 r3 4
 x20 r5 -2
 x20 r6 -2
 x20 r10 -4
 x20 r12 -8
 x20 r16 5
 x21 obj 7
 x21 r3 9
 x21 r9 1
 x21 r16 -7
 x21 r18 -9000
 x22 obj -8
 x22 r1 8
 x22 r9 5
 x22 r13 9
 x23 obj 0
 x23 r3 -6
 x23 r6 7
 x23 r7 4
 x24 obj -7
 x24 r4 -1
 x24 r9 -1
 x24 r10 30000
 x24 r13 6
 x25 obj -3
 x25 r1 -8
 x25 r14 -9
 x25 r16 5
 x25 r17 -1
 x25 r18 4
 x26 obj -8
 x26 r5 6
 x26 r6 -1
 x26 r7 -2
 x26 r10 3
 x26 r15 -6
RHS
 rhs r0 -699989
 rhs r1 81
 rhs r2 5
 rhs r3 87
 rhs r4 200029
 rhs r5 -48
 rhs r6 -13
 rhs r7 37
 rhs r8 7
 rhs r9 -18
 rhs r10 120005
 rhs r11 2
 rhs r12 -9
 rhs r13 0
 rhs r14 18000000031
 rhs r15 18
 rhs r16 1799962
 rhs r17 -35
 rhs r18 -18065
RANGES
 rng r1 7
 rng r2 3
 rng r3 7
 rng r4 5
 rng r5 4
 rng r8 7
 rng r10 4
 rng r14 3
 rng r16 3
 rng r18 9
BOUNDS
 LO bnd x0 -1
 FR bnd x1
 MI bnd x2
 UP bnd x2 3
 LO bnd x6 -3
 UP bnd x6 4
 MI bnd x8
 UP bnd x8 3
 LO bnd x10 -1
 LO bnd x11 -5
 LO bnd x14 2
 UP bnd x14 8
 FR bnd x16
 LO bnd x17 -1
 UP bnd x17 6
 LO bnd x19 -4
 FR bnd x20
 LO bnd x23 -5
 LO bnd x24 3
 LO bnd x25 -5
 UP bnd x25 -2
ENDATA
