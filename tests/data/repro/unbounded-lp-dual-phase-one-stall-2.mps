NAME RAND
ROWS
 N obj
 G r0
 G r1
 L r2
 E r3
 E r4
 L r5
 G r6
 G r7
 G r8
 G r9
 L r10
 E r11
 E r12
 E r13
 E r14
 G r15
COLUMNS
 x0 obj -5
 x0 r1 3
 x0 r6 -8
 x0 r10 7
 x0 r15 -1
 x1 obj 9
 x1 r1 5
 x1 r2 -3
 x1 r5 -3
 x1 r8 6
 x2 obj 3
 x2 r1 9
 x2 r3 -8
 x2 r12 -4
 x2 r14 -6
 x3 obj 6
 x3 r0 40000000
 x3 r2 4
 x3 r4 8
 x3 r6 9
 x3 r9 4
 x4 obj -7
 x4 r3 6
 x4 r4 80000000
 x4 r9 -7
 x4 r11 -2
 x5 obj 8
 x5 r5 5
 x5 r8 -6
 x6 obj -6
 x6 r0 -5
 x6 r1 5
 x6 r2 100000000
 x6 r5 -6
 x7 obj 9
 x7 r2 9
 x7 r3 1
 x7 r5 -7
 x7 r13 -2
 x7 r14 3
 x7 r15 -8
 x8 obj 3
 x8 r0 -8
 x8 r4 2
 x8 r6 -7
 x8 r10 -2
 x8 r13 -7
 x8 r15 -3
 x9 obj -9
 x9 r2 2
 x9 r8 8
 x9 r9 5
 x9 r11 -1
 x9 r14 7
 x9 r15 -7
 x10 obj 5
 x10 r11 -7
 x10 r12 1
 x10 r15 3
 x11 obj -8
 x11 r1 -9
 x11 r4 5
 x11 r5 -1
 x11 r9 -7
 x11 r11 4
 x12 obj -7
 x12 r6 5
 x12 r8 3
 x12 r10 -50000
 x12 r15 9
 x13 obj 5
 x13 r0 -1
 x13 r1 5
 x13 r4 -9
 x13 r7 -5
 x13 r14 -9
 x13 r15 1
 x14 obj -1
 x14 r2 -1
 x14 r6 -9
 x14 r7 8
 x15 obj -7
 x15 r0 -1
 x15 r6 8
 x15 r11 -3
 x15 r13 2
 x15 r14 -3
 x15 r15 -2
 x16 obj 9
 x16 r1 -3
 x16 r4 -2
 x16 r6 -1
 x16 r7 -6
 x16 r8 8
 x16 r15 -6
 x17 obj 4
 x17 r1 -7
 x17 r2 -8
 x17 r3 5
 x17 r4 1
 x17 r6 8
 x17 r8 -300000000
 x17 r14 3
 x18 obj 2
 x18 r3 4
 x18 r4 2
 x18 r7 4
 x18 r10 -1
 x18 r12 4
 x19 obj 0
 x19 r1 -9
 x19 r6 9
 x19 r12 -700000000
 x20 obj -4
 x20 r1 4
 x20 r3 -4
 x20 r5 -1
 x20 r10 -3
 x20 r14 -80000
 x20 r15 3
 x21 obj 3
 x21 r3 8
 x21 r13 -7
 x22 obj 5
 x22 r6 900000
 x22 r11 7
 x22 r14 5
 x22 r15 -8
 x23 obj 0
 x23 r2 -5
 x24 obj -4
 x24 r6 9
 x24 r10 3
 x24 r12 -9
 x24 r15 1
 x25 obj 4
 x25 r5 4
 x25 r6 1
 x26 obj 4
 x26 r0 4
 x26 r1 -8
 x26 r3 -6
 x26 r6 -2
 x26 r8 8
 x26 r9 7
 x26 r13 -9
 x26 r14 -6
RHS
 rhs r0 -79999947
 rhs r1 -117
 rhs r2 -99999992
 rhs r3 32
 rhs r4 79999957
 rhs r5 4
 rhs r6 3600029
 rhs r7 16
 rhs r8 -900000005
 rhs r9 -28
 rhs r10 -49958
 rhs r11 36
 rhs r12 -3500000039
 rhs r13 -25
 rhs r14 -6
 rhs r15 -36
RANGES
 rng r6 5
 rng r8 4
BOUNDS
 FR bnd x2
 FR bnd x3
 LO bnd x4 -4
 LO bnd x5 3
 LO bnd x6 -1
 LO bnd x7 -3
 UP bnd x7 7
 FR bnd x8
 FR bnd x9
 LO bnd x14 4
 UP bnd x14 7
 LO bnd x15 -1
 FR bnd x18
 LO bnd x19 3
 LO bnd x23 -4
ENDATA
