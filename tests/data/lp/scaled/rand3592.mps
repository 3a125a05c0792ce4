NAME RAND
ROWS
 N obj
 E r0
 L r1
 E r2
 E r3
 E r4
 G r5
 G r6
 G r7
 L r8
 L r9
 G r10
 G r11
 G r12
 G r13
 G r14
 G r15
COLUMNS
 x0 obj 3
 x0 r1 -9
 x0 r4 -7
 x0 r5 -6
 x0 r14 3
 x0 r15 9
 x1 obj -6
 x1 r2 7
 x1 r5 8
 x1 r6 -6
 x1 r8 -2
 x1 r10 -4
 x1 r11 -2
 x2 obj 6
 x2 r1 -4
 x2 r2 2
 x2 r4 2
 x2 r10 3
 x2 r13 6
 x3 obj -3
 x3 r3 4
 x3 r5 7
 x3 r8 -9
 x4 obj -3
 x4 r5 9
 x4 r15 5
 x5 obj -3
 x5 r0 -60000000
 x5 r3 -8
 x5 r4 -6
 x5 r6 6
 x5 r7 5
 x5 r8 -3
 x5 r12 -2000000
 x6 obj -1
 x6 r0 3
 x6 r2 -8
 x6 r8 6
 x6 r10 7
 x6 r12 1
 x7 obj 5
 x7 r5 -1
 x7 r8 -9000000
 x8 obj 0
 x8 r0 -5
 x8 r2 -7000000
 x8 r8 -2
 x8 r12 5
 x9 obj 8
 x9 r2 -5
 x9 r3 9
 x9 r4 4
 x9 r7 9
 x9 r11 -9
 x9 r15 7
 x10 obj 6
 x10 r1 3
 x10 r3 -6
 x10 r6 8
 x10 r7 -5
 x10 r14 -2
 x10 r15 9
 x11 obj -8
 x11 r1 3
 x11 r2 7
 x11 r7 9
 x11 r9 7
 x11 r10 -3
 x12 obj 6
 x12 r8 -3
 x12 r9 5
 x12 r15 1
 x13 obj -1
 x13 r1 8
 x13 r2 -4
 x13 r5 8
 x13 r8 3
 x13 r9 7
 x13 r14 1
 x14 obj 8
 x14 r1 4
 x14 r2 -1
 x14 r5 -6
 x14 r8 3
 x14 r11 -8
 x14 r13 -4
 x14 r14 3
 x14 r15 7
 x15 obj 0
 x15 r1 -4
 x15 r2 7
 x15 r6 -3
 x15 r8 -9
 x15 r11 1
 x16 obj -6
 x16 r3 2
 x16 r6 -8
 x16 r8 1
 x17 obj -9
 x17 r3 6
 x17 r5 -7
 x17 r7 -2
 x17 r13 8
 x18 obj 9
 x18 r13 9
 x18 r14 -9
 x19 obj 7
 x19 r1 -8
 x19 r2 8
 x19 r3 -5
 x19 r6 -9000
 x19 r12 -7
 x19 r14 -7
 x20 obj -5
 x20 r2 1
 x20 r4 -400000000
 x20 r8 -2
 x20 r9 4
 x20 r12 2
 x21 obj 0
 x21 r1 -5
 x21 r3 3
 x21 r4 2
 x21 r9 5
 x22 obj -4
 x22 r2 -4
 x22 r4 4
 x22 r5 5
 x22 r9 9
 x22 r14 4
 x22 r15 -5
 x23 obj 2
 x23 r0 6
 x23 r2 4
 x23 r5 -3
 x23 r6 3
 x23 r13 -1
 x23 r14 -2000
 x24 obj -3
 x24 r2 8
 x24 r5 -9
 x24 r10 200000
 x24 r13 9
 x24 r14 7
 x25 obj -2
 x25 r0 -1
 x25 r3 1
 x25 r14 3
 x26 obj 8
 x26 r1 1
 x26 r2 1
 x26 r3 9
 x26 r5 -7
 x26 r9 -6
 x26 r12 -3
 x26 r14 2
RHS
 rhs r0 -29
 rhs r1 -35
 rhs r2 -56000078
 rhs r3 107
 rhs r4 -1599999984
 rhs r5 -1
 rhs r6 35959
 rhs r7 -31
 rhs r8 -18000023
 rhs r9 41
 rhs r10 600040
 rhs r11 -48
 rhs r12 66
 rhs r13 86
 rhs r14 80
 rhs r15 69
RANGES
 rng r13 3
BOUNDS
 LO bnd x0 5
 UP bnd x0 10
 LO bnd x1 1
 LO bnd x2 1
 MI bnd x4
 UP bnd x4 0
 FR bnd x5
 LO bnd x6 4
 LO bnd x8 3
 FR bnd x11
 MI bnd x12
 UP bnd x12 1
 LO bnd x16 4
 UP bnd x16 6
 LO bnd x19 -4
 UP bnd x19 -3
 LO bnd x22 3
 UP bnd x22 10
 LO bnd x26 4
ENDATA
