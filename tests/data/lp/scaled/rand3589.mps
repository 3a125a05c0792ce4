NAME RAND
ROWS
 N obj
 G r0
 G r1
 L r2
 E r3
 E r4
 G r5
 G r6
 E r7
 E r8
 G r9
 L r10
 G r11
 G r12
 L r13
 G r14
 L r15
COLUMNS
 x0 obj 1
 x0 r3 6
 x0 r4 4
 x0 r10 -8
 x0 r13 -5
 x1 obj 4
 x1 r9 -3
 x2 obj -8
 x2 r6 8
 x2 r11 -3
 x3 obj -1
 x3 r1 4
 x3 r6 9
 x3 r7 -1
 x3 r9 -7
 x3 r14 -3
 x4 obj 4
 x4 r4 4
 x5 obj 1
 x5 r0 -6
 x5 r1 7
 x5 r10 6
 x5 r11 -9
 x6 obj 8
 x6 r1 -1
 x6 r5 -9
 x6 r6 1
 x6 r11 9
 x7 obj -3
 x7 r1 9
 x7 r4 -3
 x7 r11 2
 x7 r12 2
 x8 obj 5
 x8 r8 -500000000
 x8 r11 8
 x9 obj 7
 x9 r3 3
 x9 r6 -2
 x9 r7 -7
 x9 r9 -9
 x10 obj 9
 x10 r2 5
 x10 r6 -8
 x10 r7 5
 x10 r12 5
 x10 r15 4
 x11 obj 3
 x11 r0 -1
 x11 r7 3
 x11 r14 -8
 x11 r15 5
 x12 obj -5
 x12 r2 5
 x12 r8 -4
 x12 r13 -1
 x12 r15 -9
 x13 obj 5
 x13 r2 -6
 x13 r8 -5
 x13 r12 5
 x14 obj -9
 x14 r3 4
 x14 r5 2
 x14 r6 9
 x14 r10 -5
 x14 r13 4
 x14 r14 -1
 x14 r15 -4
 x15 obj -4
 x15 r2 -3
 x15 r3 9
 x15 r8 -4
 x15 r11 -6
 x15 r13 5
 x16 obj 0
 x16 r2 -9000000000
 x16 r4 -4
 x16 r5 -6
 x16 r10 6
 x16 r13 -3
 x16 r14 9000000
 x17 obj 4
 x17 r0 800000000
 x17 r4 -8
 x17 r12 -2
 x17 r13 2
 x17 r15 -2
 x18 obj -2
 x18 r3 -3
 x18 r4 -2
 x18 r6 -70000000
 x18 r7 -8
 x18 r11 1
 x18 r13 -4
 x19 obj -1
 x19 r2 -5
 x19 r3 1
 x19 r8 -4
 x19 r10 -40000000
 x19 r12 9
 x20 obj -4
 x20 r3 -1
 x20 r4 1
 x20 r11 -9
 x20 r12 3000000000
 x20 r14 7
 x21 obj 7
 x21 r11 9
 x22 obj 3
 x22 r2 9
 x22 r4 4
 x22 r8 -2
 x22 r11 -1
 x22 r13 3
 x22 r15 3
 x23 obj 5
 x23 r0 6
 x23 r3 2
 x23 r5 -2
 x23 r6 6
 x23 r9 7
 x23 r13 3
 x23 r15 -2
 x24 obj -3
 x24 r0 -3
 x24 r1 -9
 x24 r2 -2
 x24 r14 9
 x24 r15 -4
 x25 obj -2
 x25 r3 -8
 x25 r4 -9000
 x25 r8 4
 x25 r11 -2
 x25 r13 7
 x25 r14 -7
RHS
 rhs r0 4000000006
 rhs r1 3
 rhs r2 91
 rhs r3 58
 rhs r4 -17999
 rhs r5 -21
 rhs r6 350000021
 rhs r7 85
 rhs r8 -2000000031
 rhs r9 95
 rhs r10 -40000039
 rhs r11 -50
 rhs r12 6000000064
 rhs r13 107
 rhs r14 42
 rhs r15 -51
RANGES
 rng r6 5
 rng r12 7
BOUNDS
 LO bnd x0 -2
 UP bnd x0 6
 LO bnd x1 -2
 MI bnd x3
 UP bnd x3 -2
 LO bnd x5 2
 UP bnd x5 5
 LO bnd x6 3
 UP bnd x6 12
 LO bnd x8 4
 LO bnd x9 1
 UP bnd x9 3
 LO bnd x10 1
 UP bnd x10 9
 LO bnd x13 2
 UP bnd x13 6
 LO bnd x14 5
 LO bnd x15 -2
 LO bnd x17 3
 UP bnd x17 6
 FR bnd x18
 LO bnd x19 -3
 FR bnd x21
 LO bnd x22 5
 LO bnd x23 3
 LO bnd x24 -2
 UP bnd x24 4
ENDATA
