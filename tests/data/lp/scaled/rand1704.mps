NAME RAND
ROWS
 N obj
 E r0
 E r1
 G r2
 G r3
 G r4
 G r5
 G r6
 E r7
 G r8
 E r9
 G r10
 E r11
 E r12
 E r13
 G r14
 G r15
 E r16
 G r17
 G r18
 G r19
 G r20
COLUMNS
 x0 obj 4
 x0 r8 -3000000
 x0 r9 7
 x0 r10 -7
 x0 r11 -4
 x0 r12 -9
 x0 r14 -900000
 x0 r16 3
 x0 r18 -8
 x1 obj -2
 x1 r2 1
 x1 r3 -6
 x1 r6 -2000000000
 x1 r10 5
 x1 r14 -2
 x1 r18 9
 x2 obj -4
 x2 r0 2
 x2 r9 -7
 x2 r19 -7
 x2 r20 90000
 x3 obj 3
 x3 r1 -5
 x3 r2 8
 x3 r9 -9
 x3 r10 1
 x3 r12 -2
 x3 r13 6
 x3 r20 2
 x4 obj -5
 x4 r0 -7
 x4 r3 -2
 x4 r12 -1
 x4 r18 7
 x5 obj -3
 x5 r0 2
 x5 r10 3
 x5 r17 6
 x6 obj 4
 x6 r4 30000
 x6 r5 7
 x6 r9 6
 x6 r16 -6
 x6 r17 -8
 x6 r18 7
 x6 r19 1
 x7 obj 7
 x7 r2 -3
 x7 r3 -6
 x7 r6 -2
 x7 r7 7
 x7 r9 -5
 x7 r12 -8000
 x7 r19 9
 x7 r20 9
 x8 obj 1
 x8 r1 3
 x8 r6 -1
 x8 r10 -3
 x8 r17 -2
 x9 obj 7
 x9 r3 3
 x9 r6 6
 x10 obj -2
 x10 r5 8
 x10 r8 5
 x10 r13 -2
 x10 r15 5
 x10 r17 8
 x10 r20 -4
 x11 obj 7
 x11 r2 50000
 x11 r7 3
 x11 r15 2
 x11 r16 1
 x11 r17 -9
 x12 obj -3
 x12 r1 1
 x12 r11 7
 x12 r12 7
 x12 r14 -4
 x12 r15 -4
 x13 obj -3
 x13 r0 60000000
 x13 r1 -7
 x13 r2 -7
 x13 r9 4
 x13 r12 5
 x13 r13 -3
 x14 obj 8
 x14 r5 2
 x14 r8 7
 x14 r13 -2
 x14 r14 9
 x14 r20 3
 x15 obj -8
 x15 r6 -7
 x15 r9 4
 x15 r10 -2
 x15 r12 5
 x15 r13 -6
 x15 r17 9
 x15 r20 -1
 x16 obj -3
 x16 r2 6
 x16 r3 -1
 x16 r7 -4
 x16 r9 5
 x16 r10 -8
 x16 r19 -4
 x17 obj -2
 x17 r0 4
 x17 r3 -1
 x17 r6 5
 x17 r13 7
 x17 r14 -3
 x17 r16 80000000
 x17 r19 4
 x18 obj 0
 x18 r1 -7
 x18 r4 -8
 x18 r5 2
 x18 r8 -9
 x18 r12 -9
 x18 r14 -6
 x18 r17 1
 x18 r18 -7
 x18 r20 2
 x19 obj 5
 x19 r3 -3
 x19 r5 2
 x19 r7 -9
 x19 r10 -3
 x19 r13 3
 x19 r16 1
 x19 r20 -1
 x20 obj 9
 x20 r4 4
 x20 r7 -3
 x20 r8 -1
 x20 r11 -6
 x20 r17 8
 x20 r18 2
 x21 obj -3
 x21 r1 4
 x21 r10 1
 x21 r14 4
 x21 r15 4
 x21 r18 1
 x21 r20 -9
 x22 obj -2
 x22 r3 5
 x22 r7 -6
 x22 r11 8
 x22 r12 -4
 x22 r14 -7
 x22 r17 1
 x22 r18 -5000000000
 x22 r19 2
 x22 r20 -2
 x23 obj -6
 x23 r3 -6
 x23 r8 6
 x23 r10 800000
 x23 r11 6
 x23 r18 1
 x23 r20 6
 x24 obj -4
 x24 r8 9
 x24 r9 5
 x24 r14 -4
 x24 r18 -8
 x25 obj -9
 x25 r12 5
 x25 r19 6
RHS
 rhs r0 -119999996
 rhs r1 -26
 rhs r2 199980
 rhs r3 -15
 rhs r4 -8
 rhs r5 -3
 rhs r6 8000000024
 rhs r7 5
 rhs r8 -11999937
 rhs r9 15
 rhs r10 7199936
 rhs r11 87
 rhs r12 -24039
 rhs r13 -13
 rhs r14 -3600078
 rhs r15 -57
 rhs r16 15
 rhs r17 -33
 rhs r18 -20000000098
 rhs r19 8
 rhs r20 360176
RANGES
 rng r3 3
 rng r5 3
 rng r6 6
 rng r8 5
 rng r10 2
 rng r14 10
 rng r15 5
 rng r19 4
BOUNDS
 FR bnd x1
 LO bnd x3 -4
 UP bnd x3 -3
 FR bnd x5
 MI bnd x6
 UP bnd x6 0
 MI bnd x7
 UP bnd x7 4
 MI bnd x8
 UP bnd x8 -2
 FR bnd x10
 FR bnd x13
 FR bnd x15
 LO bnd x16 -3
 FR bnd x19
 MI bnd x21
 UP bnd x21 -5
 LO bnd x23 5
 UP bnd x23 9
 MI bnd x25
 UP bnd x25 2
ENDATA
