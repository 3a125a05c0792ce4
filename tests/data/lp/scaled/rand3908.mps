NAME RAND
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 G r5
 E r6
 L r7
 L r8
 G r9
 E r10
 E r11
 G r12
 G r13
 L r14
 L r15
 G r16
 E r17
 G r18
 G r19
 E r20
 G r21
 G r22
 L r23
COLUMNS
 x0 obj -5
 x0 r5 9
 x0 r8 -1
 x0 r10 1
 x0 r14 -1
 x0 r23 1
 x1 obj 5
 x1 r2 6
 x1 r7 7
 x1 r8 -400000000
 x1 r11 -8
 x1 r12 -4
 x1 r13 -5
 x1 r16 -4
 x1 r17 6
 x1 r23 -3
 x2 obj -6
 x2 r1 3
 x2 r6 6
 x2 r11 8
 x2 r13 -1
 x2 r21 -4
 x2 r22 -3
 x2 r23 9
 x3 obj 6
 x3 r1 -9
 x3 r5 2
 x3 r6 -9
 x3 r7 6
 x3 r13 -1
 x3 r15 -5
 x4 obj 2
 x4 r0 -4
 x4 r1 -9
 x4 r9 -7
 x4 r10 4
 x4 r11 -8
 x4 r14 -9
 x5 obj -4
 x5 r5 1
 x5 r6 -7
 x5 r10 2
 x5 r13 9
 x5 r14 5
 x5 r15 -1
 x5 r17 -9
 x5 r20 -1000000000
 x5 r22 9
 x5 r23 8
 x6 obj 1
 x6 r2 4
 x6 r6 7000000000
 x6 r8 6
 x6 r14 -8
 x6 r15 -1
 x7 obj -1
 x7 r1 -1
 x7 r6 -1
 x7 r11 -4
 x7 r14 1
 x7 r15 -2
 x7 r16 -6
 x7 r17 6
 x8 obj 6
 x8 r0 -8
 x8 r3 -4
 x8 r7 -8
 x8 r14 4
 x8 r22 8
 x9 obj -4
 x9 r3 -9
 x9 r7 -2
 x9 r13 -9
 x9 r14 -7
 x9 r18 -6
 x9 r22 -9
 x10 obj -5
 x10 r1 -8
 x10 r6 -2
 x10 r9 -9
 x10 r11 -6
 x10 r17 -2
 x11 obj -9
 x11 r0 7
 x11 r3 5
 x11 r6 9
 x11 r7 -8
 x11 r8 -8
 x11 r9 1
 x11 r10 3
 x11 r12 5
 x11 r16 -3
 x11 r17 8
 x11 r23 -3
 x12 obj 6
 x12 r1 6
 x12 r2 -3
 x12 r4 8
 x12 r8 -9
 x12 r9 8
 x12 r10 6000
 x12 r13 2
 x12 r15 -2
 x12 r17 -4
 x12 r23 -1
 x13 obj 9
 x13 r3 -8
 x13 r7 -7
 x13 r10 8
 x13 r22 7000000
 x14 obj -6
 x14 r3 -5
 x14 r6 9
 x14 r9 -4
 x14 r10 1
 x14 r11 -3
 x14 r12 8
 x14 r13 1
 x14 r16 -1
 x14 r19 9
 x15 obj -5
 x15 r1 9
 x15 r2 4
 x15 r8 -9
 x15 r9 -3
 x15 r11 -8
 x15 r14 -1
 x15 r15 -2
 x15 r19 -9
 x16 obj 9
 x16 r1 -9
 x16 r2 5000
 x16 r4 7
 x16 r8 -1
 x16 r17 9
 x16 r18 9
 x16 r21 8
 x16 r23 3
 x17 obj 0
 x17 r8 -9
 x17 r10 -2
 x17 r16 -6
 x17 r18 2
 x17 r21 -4
 x17 r23 3
 x18 obj 9
 x18 r2 -4
 x18 r4 -9
 x18 r7 -3
 x18 r17 -9
 x18 r22 -1
 x19 obj 1
 x19 r5 6
 x19 r6 -3
 x19 r10 2
 x19 r15 5
 x19 r16 9
 x19 r18 9000000
 x19 r19 5
 x19 r23 -4
 x20 obj -5
 x20 r1 6
 x20 r12 2
 x20 r14 -4
 x20 r15 4
 x20 r16 7
 x20 r21 6
 x20 r22 5
 x21 obj -8
 x21 r3 -5
 x21 r4 3
 x21 r8 4
 x21 r10 -2
 x21 r14 -30000000
 x21 r23 -8
 x22 obj 8
 x22 r0 2
 x22 r4 -2
 x22 r6 -2
 x22 r8 3
 x22 r13 3
 x22 r15 7
 x22 r17 9
 x22 r21 -3
 x23 obj -5
 x23 r9 -2
 x23 r16 -8
 x23 r19 -1
 x23 r22 -9
 x24 obj -2
 x24 r0 -600000
 x24 r1 7
 x24 r2 -3
 x24 r3 -5
 x24 r12 -7
 x24 r15 -4
 x24 r16 -8000000
 x24 r19 -8
 x25 obj 8
 x25 r2 -4
 x25 r14 -8
 x25 r17 8
 x25 r18 9
 x25 r23 -2
 x26 obj -1
 x26 r3 3
 x26 r11 3
 x26 r12 2
 x26 r15 -8
 x26 r17 5
 x26 r21 -7
 x27 obj 8
 x27 r7 -7
 x27 r9 3
 x27 r11 4
 x27 r14 6
 x27 r19 -5
 x27 r22 -9
 x28 obj 0
 x28 r6 -2
 x28 r14 -6
 x28 r19 2
 x29 obj -9
 x29 r0 -4
 x29 r3 6
 x29 r4 -5000000
 x29 r5 -7
 x29 r10 5
 x29 r12 2000000
RHS
 rhs r0 2399974
 rhs r1 -84
 rhs r2 -78
 rhs r3 -93
 rhs r4 -15000090
 rhs r5 -1
 rhs r6 14000000030
 rhs r7 -128
 rhs r8 -799999918
 rhs r9 -19
 rhs r10 6110
 rhs r11 -13
 rhs r12 6000076
 rhs r13 -20
 rhs r14 -60000118
 rhs r15 46
 rhs r16 32000041
 rhs r17 -104
 rhs r18 47
 rhs r19 85
 rhs r20 -5000000000
 rhs r21 108
 rhs r22 34999971
 rhs r23 -48
RANGES
 rng r0 7
 rng r3 5
 rng r4 2
 rng r5 2
 rng r13 6
 rng r16 3
BOUNDS
 LO bnd x3 2
 UP bnd x3 5
 FR bnd x7
 LO bnd x13 2
 UP bnd x13 5
 LO bnd x14 3
 LO bnd x15 -5
 UP bnd x15 1
 MI bnd x17
 UP bnd x17 -5
 LO bnd x18 4
 UP bnd x18 13
 FR bnd x19
 LO bnd x22 -4
 UP bnd x22 -2
 FR bnd x24
 LO bnd x25 5
 UP bnd x25 11
 MI bnd x26
 UP bnd x26 -2
 FR bnd x28
 LO bnd x29 1
 UP bnd x29 8
ENDATA
