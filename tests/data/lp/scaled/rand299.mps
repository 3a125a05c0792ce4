NAME RAND
ROWS
 N obj
 E r0
 E r1
 G r2
 G r3
 G r4
 E r5
 E r6
 L r7
 G r8
 G r9
 L r10
 G r11
 G r12
 G r13
 E r14
 G r15
COLUMNS
 x0 obj -6
 x0 r3 4
 x0 r4 -2
 x0 r10 5
 x0 r11 6
 x0 r12 -1
 x0 r15 4
 x1 obj 5
 x2 obj 8
 x2 r0 -3
 x2 r13 1
 x3 obj -1
 x3 r2 8
 x3 r10 -700000000
 x4 obj -1
 x4 r0 9
 x4 r3 -3
 x4 r9 6
 x4 r12 6000000000
 x5 obj -9
 x5 r0 5
 x5 r1 6
 x5 r5 4
 x5 r9 -9
 x5 r10 -5
 x5 r13 1
 x5 r15 -7
 x6 obj 0
 x6 r5 8
 x6 r7 6
 x6 r8 1
 x6 r9 -7
 x6 r14 9
 x7 obj -5
 x7 r1 1
 x7 r4 4
 x7 r5 -7
 x7 r7 -6
 x7 r9 1
 x7 r10 -2
 x7 r12 -1
 x7 r13 -5
 x7 r14 -4
 x8 obj 3
 x8 r0 6000000000
 x8 r3 3
 x8 r7 6
 x8 r12 -9
 x9 obj -5
 x9 r3 5
 x9 r7 -7
 x10 obj 5
 x10 r1 4
 x10 r9 -2
 x10 r11 -5
 x10 r12 -6
 x10 r13 -6
 x10 r14 -4
 x11 obj -2
 x11 r3 2
 x11 r6 4
 x11 r7 4
 x11 r9 -6
 x11 r15 8
 x12 obj -8
 x12 r2 -100000000
 x12 r3 -1
 x12 r4 2
 x12 r7 -8
 x12 r8 9000000
 x12 r12 7
 x12 r14 -3
 x13 obj -7
 x13 r0 8
 x13 r2 -1
 x13 r6 80000
 x13 r9 2
 x13 r10 -8
 x14 obj 0
 x14 r8 9
 x14 r9 2
 x14 r10 5
 x14 r11 2
 x14 r12 3
 x15 obj 3
 x15 r1 -4
 x15 r4 -700000
 x15 r5 4
 x15 r8 -9
 x16 obj -3
 x16 r1 6
 x16 r5 5
 x16 r10 2
 x16 r12 9
 x16 r15 -4
 x17 obj -1
 x17 r2 -9
 x17 r4 8
 x17 r5 4
 x17 r8 -8
 x18 obj -7
 x18 r5 7
 x18 r6 -5
 x18 r7 1
 x18 r9 6
 x18 r10 2
 x18 r14 4000
 x19 obj 3
 x19 r0 -8
 x19 r5 6
 x20 obj 6
 x20 r0 -8
 x20 r1 4
 x20 r5 1
 x20 r8 6
 x20 r11 -6
 x20 r14 -8
 x21 obj 8
 x21 r1 -8
 x21 r4 3
 x21 r5 -5
 x21 r10 8
 x22 obj 9
 x22 r1 -8
 x22 r12 -3
RHS
 rhs r0 29999999955
 rhs r1 104
 rhs r2 -99999997
 rhs r3 52
 rhs r4 -2800023
 rhs r5 142
 rhs r6 320029
 rhs r7 73
 rhs r8 9000022
 rhs r9 -119
 rhs r10 -67
 rhs r11 -33
 rhs r12 -50
 rhs r13 -26
 rhs r14 11956
 rhs r15 41
RANGES
 rng r2 2
 rng r3 2
 rng r4 4
 rng r15 6
BOUNDS
 LO bnd x1 5
 UP bnd x2 10
 MI bnd x4
 UP bnd x4 0
 LO bnd x5 1
 UP bnd x5 8
 LO bnd x11 5
 UP bnd x11 13
 LO bnd x13 4
 UP bnd x13 11
 LO bnd x16 3
 UP bnd x16 4
 LO bnd x17 -5
 LO bnd x20 5
 MI bnd x21
 UP bnd x21 -1
ENDATA
