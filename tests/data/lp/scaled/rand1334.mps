NAME RAND
ROWS
 N obj
 E r0
 E r1
 E r2
 E r3
 G r4
 E r5
 G r6
 E r7
 E r8
 E r9
 G r10
 L r11
 E r12
 E r13
 L r14
 G r15
 E r16
 L r17
 E r18
COLUMNS
 x0 obj -5
 x0 r0 1
 x0 r2 8
 x0 r4 -6
 x0 r16 2
 x1 obj 9
 x1 r0 -800000
 x1 r1 -8
 x1 r3 -5
 x1 r7 -4
 x1 r8 -5
 x1 r18 -8
 x2 obj 4
 x2 r3 9
 x2 r7 7
 x2 r12 -3
 x2 r14 -2
 x3 obj 8
 x3 r3 2
 x3 r4 -8
 x3 r6 1
 x3 r18 -4
 x4 obj -4
 x4 r1 -8
 x4 r2 -4
 x4 r7 6
 x4 r10 -400000000
 x4 r13 -9
 x4 r15 9
 x5 obj 3
 x5 r4 -7000000
 x5 r11 9
 x5 r14 -5
 x5 r16 7
 x5 r17 -8
 x6 obj -9
 x6 r1 -7
 x6 r9 4
 x6 r13 -8
 x7 obj 7
 x7 r0 7
 x7 r9 -7
 x7 r11 9
 x7 r12 -4
 x7 r15 -4
 x7 r16 -600000
 x7 r17 -4
 x8 obj -1
 x8 r3 -1
 x8 r14 5
 x8 r15 -8
 x9 obj 7
 x9 r0 8
 x9 r8 -7
 x9 r14 -1
 x9 r17 3
 x10 obj -1
 x10 r15 1
 x10 r17 -8
 x10 r18 -3
 x11 obj 9
 x11 r0 -1
 x11 r5 9
 x11 r11 -6
 x11 r17 5
 x11 r18 6
 x12 obj 8
 x12 r5 3
 x12 r9 4
 x12 r12 -2
 x12 r14 -1000000
 x12 r16 -1
 x12 r18 6
 x13 obj 7
 x13 r4 -8
 x13 r6 -80000
 x13 r8 -1
 x13 r15 -1
 x14 obj 6
 x14 r0 -1
 x14 r4 -1
 x14 r5 -9
 x14 r10 -3
 x14 r11 -5
 x14 r14 -8
 x14 r15 -1
 x15 obj -7
 x15 r2 500000000
 x15 r4 3
 x15 r7 9
 x15 r9 -3
 x15 r12 -2
 x15 r13 1
 x15 r15 5
 x15 r16 -2
 x15 r17 -2
 x15 r18 7
 x16 obj -8
 x16 r7 7
 x16 r11 5
 x17 obj -1
 x17 r5 -8
 x17 r9 4
 x17 r10 -3
 x17 r13 -3
 x17 r14 -2
 x17 r18 -3
 x18 obj -1
 x18 r10 5
 x18 r12 7
 x18 r16 -6
 x18 r17 1
 x19 obj -5
 x19 r1 6
 x19 r5 2
 x19 r6 5
 x19 r8 7
 x19 r11 8
 x19 r12 -2
 x19 r18 3
 x20 obj 3
 x20 r1 8
 x20 r5 -3
 x20 r7 9
 x20 r10 -6
 x20 r15 -6
 x21 obj -8
 x21 r2 -2
 x21 r7 -4
 x22 obj 8
 x22 r1 1
 x22 r4 -4
 x22 r8 3
 x22 r14 -4
 x22 r18 -1000000
 x23 obj -3
 x23 r1 -8
 x23 r4 7
 x23 r7 5
 x23 r9 -2
 x23 r11 4
 x24 obj -3
 x24 r0 4
 x24 r5 -7
 x24 r7 -9
 x24 r8 -7
 x24 r10 -3
 x25 obj -7
 x25 r0 -2
 x25 r4 7
 x25 r9 6
 x26 obj 7
 x26 r4 3
 x26 r8 -5
 x26 r10 6
 x26 r11 7
 x26 r13 5
 x26 r18 -9
 x27 obj -2
 x27 r1 9
 x27 r2 1
 x27 r3 -6
 x27 r11 -6
 x27 r15 -3
 x27 r16 -9
 x28 obj -8
 x28 r8 -40000000
 x28 r12 900000
 x28 r13 -8
 x28 r17 -2
RHS
 rhs r0 41
 rhs r1 64
 rhs r2 1000000004
 rhs r3 21
 rhs r4 7000033
 rhs r5 -3
 rhs r6 240016
 rhs r7 -78
 rhs r8 -26
 rhs r9 -79
 rhs r10 400000026
 rhs r11 -1
 rhs r12 -43
 rhs r13 102
 rhs r14 -1000068
 rhs r15 25
 rhs r16 -3000028
 rhs r17 -22
 rhs r18 3000019
RANGES
 rng r4 8
BOUNDS
 FR bnd x1
 LO bnd x2 -1
 UP bnd x3 8
 FR bnd x4
 LO bnd x5 -1
 UP bnd x5 1
 MI bnd x6
 UP bnd x6 -2
 FR bnd x8
 MI bnd x11
 UP bnd x11 4
 LO bnd x12 -4
 UP bnd x12 4
 MI bnd x13
 UP bnd x13 -2
 LO bnd x14 -1
 UP bnd x14 9
 FR bnd x16
 MI bnd x17
 UP bnd x17 0
 LO bnd x18 -5
 UP bnd x18 1
 MI bnd x20
 UP bnd x20 -3
 FR bnd x22
ENDATA
