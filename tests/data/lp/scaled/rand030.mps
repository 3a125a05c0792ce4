NAME RAND
ROWS
 N obj
 G r0
 L r1
 G r2
 E r3
 L r4
 E r5
 E r6
 E r7
 E r8
 E r9
 G r10
 E r11
 L r12
 G r13
 E r14
 L r15
 G r16
 G r17
 L r18
 E r19
 G r20
 E r21
COLUMNS
 x0 obj 2
 x0 r6 4
 x0 r11 -1
 x0 r13 9
 x0 r16 -1
 x0 r18 -7
 x1 obj 0
 x1 r2 -4
 x1 r3 -9
 x1 r7 -6
 x1 r9 -7
 x1 r16 -8
 x2 obj 0
 x2 r3 1
 x2 r4 -7
 x2 r8 -7000
 x2 r9 -5
 x2 r13 8
 x2 r14 -7000
 x2 r15 4
 x2 r17 -9
 x3 obj 9
 x3 r0 -4
 x3 r2 -9
 x3 r4 7
 x3 r9 9
 x3 r10 2
 x3 r12 -400000000
 x3 r17 3
 x4 obj -7
 x4 r3 5
 x4 r11 4
 x4 r12 6
 x4 r14 -3
 x4 r17 4
 x4 r20 -2
 x5 obj -8
 x5 r5 6
 x5 r6 1
 x5 r12 4
 x5 r13 -4
 x5 r16 -5
 x5 r20 -4
 x6 obj 8
 x6 r2 3
 x6 r8 2
 x6 r10 3
 x6 r16 -2000000000
 x6 r19 3
 x6 r21 -5
 x7 obj 3
 x7 r4 -5
 x7 r7 6
 x7 r16 5
 x7 r18 -80000000
 x7 r19 9
 x8 obj 0
 x8 r0 1000000
 x8 r1 6
 x8 r7 4
 x8 r8 5
 x8 r12 7
 x8 r17 -2
 x8 r20 3
 x9 obj 7
 x9 r2 -1000000
 x9 r3 7
 x9 r8 -2
 x9 r9 4
 x9 r11 9
 x9 r16 -7
 x10 obj 2
 x10 r3 -6
 x10 r4 -7
 x10 r6 -8
 x10 r7 3
 x10 r12 -8
 x10 r13 -9
 x10 r15 -3
 x10 r18 7
 x10 r21 3
 x11 obj 6
 x11 r7 -8
 x11 r17 -3
 x11 r20 8
 x12 obj 1
 x12 r1 1
 x12 r5 5
 x12 r6 10000
 x13 obj -5
 x13 r3 -6
 x13 r5 6
 x13 r9 3
 x13 r10 -9
 x13 r11 -6
 x13 r12 -5
 x13 r16 4
 x13 r19 4
 x13 r21 1
 x14 obj -7
 x14 r1 -3
 x14 r4 -2
 x14 r8 -6
 x14 r10 -2
 x14 r16 6
 x14 r19 2
 x15 obj -4
 x15 r3 -6
 x15 r4 -80000000
 x15 r9 -3
 x15 r11 -1
 x15 r16 9
 x15 r17 1
 x16 obj 0
 x16 r1 3
 x16 r2 8
 x16 r10 1
 x16 r11 -2
 x16 r13 -2
 x16 r16 -7
 x17 obj -8
 x17 r1 -4
 x17 r16 2
 x17 r17 2
 x17 r20 -4
 x18 obj 2
 x18 r0 6
 x18 r3 9
 x18 r7 1
 x18 r8 7
 x18 r11 -2
 x18 r15 -8
 x18 r17 3
 x18 r18 8
 x18 r19 -3
 x19 obj 0
 x19 r5 4
 x19 r8 4
 x19 r15 5
 x19 r16 -2
 x19 r19 3
 x19 r20 -5000000000
 x20 obj 3
 x20 r4 -1
 x20 r5 -4
 x20 r8 -7
 x20 r9 1
 x20 r12 9
 x20 r18 4
 x21 obj -5
 x21 r2 6
 x21 r7 -5
 x21 r9 -3
 x21 r10 6000
 x21 r21 -1
 x22 obj 2
 x22 r1 2
 x22 r3 -4
 x22 r12 7
 x22 r13 4
 x22 r14 -8
 x22 r18 9
 x22 r19 -5
 x22 r21 -8
 x23 obj -5
 x23 r0 3
 x23 r2 8
 x23 r5 -3
 x23 r8 9
 x23 r15 -7
 x24 obj -9
 x24 r4 -3
 x24 r5 -5
 x24 r7 -7
 x24 r12 -5
 x24 r15 -1
 x24 r18 -4
 x24 r21 -2
 x25 obj 5
 x25 r7 9
 x25 r17 -4
 x25 r18 -2
 x25 r21 8
 x26 obj 4
 x26 r1 -2
 x26 r5 -4
 x26 r9 2
 x26 r10 9
 x26 r15 6
 x26 r21 -8
 x27 obj -7
 x27 r0 4
 x27 r1 -5
 x27 r7 4
 x27 r8 6
 x27 r9 5
 x27 r15 -4
 x27 r18 8
 x27 r19 -6
 x27 r20 -6
 x28 obj -6
 x28 r1 -6
 x28 r3 -4
 x28 r4 -5
 x28 r5 1
 x28 r8 -5
 x28 r9 -1
 x28 r10 4
 x28 r11 -5
 x28 r15 1
 x28 r17 -6
 x28 r20 -4
 x29 obj -6
 x29 r8 8
 x29 r12 1
 x29 r14 6
 x29 r18 -6
RHS
 rhs r0 2000041
 rhs r1 -17
 rhs r2 -5999912
 rhs r3 64
 rhs r4 -103
 rhs r5 33
 rhs r6 29990
 rhs r7 -28
 rhs r8 -20957
 rhs r9 -3
 rhs r10 -5948
 rhs r11 -2
 rhs r12 -400000010
 rhs r13 -24
 rhs r14 -20987
 rhs r15 -54
 rhs r16 -8000000078
 rhs r17 -28
 rhs r18 -319999982
 rhs r19 74
 rhs r20 -15000000020
 rhs r21 -43
RANGES
 rng r10 2
 rng r16 4
 rng r17 5
BOUNDS
 LO bnd x0 4
 UP bnd x0 5
 LO bnd x1 -5
 UP bnd x1 2
 LO bnd x5 3
 LO bnd x6 3
 UP bnd x6 5
 LO bnd x8 1
 UP bnd x8 11
 LO bnd x9 5
 UP bnd x9 14
 LO bnd x10 2
 LO bnd x12 3
 UP bnd x12 5
 LO bnd x15 -1
 LO bnd x16 5
 MI bnd x17
 UP bnd x17 5
 LO bnd x18 2
 LO bnd x19 3
 UP bnd x19 9
 MI bnd x21
 UP bnd x21 2
 MI bnd x22
 UP bnd x22 -1
 LO bnd x23 5
 UP bnd x23 8
 FR bnd x25
 FR bnd x27
 LO bnd x28 1
 FR bnd x29
ENDATA
