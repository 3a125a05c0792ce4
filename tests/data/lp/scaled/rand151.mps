NAME RAND
ROWS
 N obj
 G r0
 G r1
 L r2
 L r3
 G r4
 L r5
 E r6
 G r7
 G r8
 L r9
 G r10
 G r11
 L r12
 L r13
 E r14
 E r15
 G r16
 E r17
COLUMNS
 x0 obj -1
 x0 r0 6
 x0 r7 8
 x0 r11 4
 x0 r14 -4
 x1 obj -8
 x1 r5 8
 x1 r6 3
 x1 r9 1
 x1 r17 1
 x2 obj -1
 x2 r5 -9
 x2 r6 -9
 x2 r7 2
 x2 r10 3
 x2 r15 -2
 x3 obj 8
 x3 r0 -1
 x3 r2 -5
 x3 r14 2
 x4 obj 1
 x4 r1 2
 x4 r6 -8
 x4 r7 7
 x4 r11 -7
 x4 r14 -6
 x5 obj -9
 x5 r0 700000000
 x5 r1 4
 x5 r6 1
 x5 r9 5
 x5 r15 6
 x5 r17 -6
 x6 obj 4
 x6 r2 -1
 x6 r3 6
 x6 r5 -3
 x6 r6 -1
 x6 r8 6
 x6 r13 -6
 x7 obj -4
 x7 r0 4
 x7 r3 -6
 x7 r8 30000000
 x7 r15 -9
 x7 r17 8
 x8 obj -8
 x8 r1 -5
 x8 r5 4
 x8 r6 -2
 x8 r7 -3
 x8 r9 -1
 x8 r10 -7
 x8 r15 5
 x9 obj -2
 x9 r2 60000
 x9 r3 9
 x9 r5 -5
 x9 r8 3
 x9 r9 1
 x9 r12 -3
 x9 r15 -8
 x10 obj 1
 x10 r3 6
 x10 r4 -2
 x10 r7 -3
 x10 r10 80000
 x10 r16 -5000000
 x11 obj -6
 x11 r0 -1
 x11 r2 -9
 x11 r5 3
 x11 r6 -2000000
 x11 r12 1
 x11 r13 -1
 x11 r17 -2
 x12 obj -5
 x12 r4 7
 x12 r5 -4
 x12 r7 -9
 x12 r13 -1
 x12 r14 -2
 x13 obj -8
 x13 r0 9
 x13 r1 7
 x13 r3 -2
 x13 r10 6
 x14 obj -3
 x14 r2 -2
 x14 r13 1
 x15 obj 8
 x15 r0 4
 x15 r4 3
 x15 r6 -5
 x15 r7 9
 x15 r9 8
 x15 r10 6
 x15 r12 900000000
 x15 r14 -8
 x15 r17 -9
 x16 obj 3
 x16 r1 2
 x16 r3 1
 x16 r4 20000000
 x16 r10 -5
 x16 r15 2
 x17 obj 7
 x17 r0 -7
 x17 r2 6
 x17 r3 7
 x17 r12 7
 x18 obj -2
 x18 r2 5
 x18 r9 4
 x18 r11 4
 x19 obj -5
 x19 r1 8
 x19 r6 -4
 x19 r9 9
 x19 r15 4
 x20 obj -6
 x20 r0 -9
 x20 r1 -2
 x20 r3 6
 x20 r13 -7
 x20 r17 -1
 x21 obj 3
 x21 r2 8
 x21 r4 7
 x21 r5 -7
 x21 r8 -6
 x21 r9 -6
 x21 r10 -8
 x22 obj 0
 x22 r5 7
 x22 r13 -8
 x22 r14 1
 x23 obj -2
 x23 r0 -4
 x23 r4 7
 x23 r7 1
 x23 r11 -5
 x23 r13 4
 x24 obj -6
 x24 r2 -9
 x24 r8 5
 x24 r9 -1
 x24 r10 -1
 x24 r12 -3
 x24 r14 -6
 x24 r17 1
 x25 obj -2
 x25 r1 -5
 x25 r4 2
 x25 r7 6
 x25 r14 500000
 x26 obj 7
 x26 r3 -7
 x26 r5 -4
 x26 r11 -7
 x26 r15 7
RHS
 rhs r0 -2100000114
 rhs r1 -21
 rhs r2 120090
 rhs r3 88
 rhs r4 100000059
 rhs r5 -21
 rhs r6 -22
 rhs r7 -51
 rhs r8 60000017
 rhs r9 15
 rhs r10 159975
 rhs r11 -59
 rhs r12 39
 rhs r13 -49
 rhs r14 -1500078
 rhs r15 -35
 rhs r16 -10000000
 rhs r17 33
RANGES
 rng r1 7
 rng r4 5
 rng r7 3
 rng r10 7
BOUNDS
 LO bnd x1 4
 UP bnd x1 6
 MI bnd x2
 UP bnd x2 4
 MI bnd x3
 UP bnd x3 -4
 LO bnd x4 5
 UP bnd x4 8
 LO bnd x5 -4
 FR bnd x8
 LO bnd x9 2
 LO bnd x10 -1
 UP bnd x10 2
 LO bnd x12 3
 UP bnd x12 13
 FR bnd x13
 MI bnd x14
 UP bnd x14 1
 FR bnd x15
 LO bnd x17 2
 MI bnd x19
 UP bnd x19 -2
 LO bnd x21 -5
 MI bnd x23
 UP bnd x23 4
 LO bnd x24 -3
 UP bnd x24 -1
 FR bnd x25
 LO bnd x26 4
ENDATA
