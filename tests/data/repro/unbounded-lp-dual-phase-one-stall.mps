NAME RAND
ROWS
 N obj
 E r0
 E r1
 E r2
 G r3
 L r4
 G r5
 G r6
 G r7
 L r8
 E r9
 G r10
 G r11
 G r12
 E r13
COLUMNS
 x0 obj -2
 x0 r0 -9
 x0 r2 6
 x0 r12 -4
 x1 obj 3
 x1 r2 8
 x1 r6 -3
 x1 r7 -1
 x1 r9 -1
 x1 r10 4
 x1 r11 2
 x1 r12 -3
 x1 r13 -9
 x2 obj -6
 x3 obj -2
 x3 r7 -9
 x3 r8 -4
 x3 r12 -3
 x4 obj 9
 x4 r3 3
 x4 r8 -4
 x4 r11 4
 x5 obj 7
 x5 r0 6
 x5 r7 7
 x6 obj 1
 x6 r5 -5
 x6 r6 -1
 x6 r8 -30000
 x6 r13 9
 x7 obj 5
 x7 r3 2
 x7 r6 -2
 x7 r9 -3
 x7 r11 6
 x7 r12 4
 x8 obj -4
 x8 r4 1
 x8 r5 -3
 x8 r10 200000000
 x9 obj 4
 x9 r0 -7
 x9 r2 9
 x9 r5 1
 x9 r7 -2
 x9 r10 -5
 x9 r11 4
 x9 r12 6
 x10 obj -8
 x10 r3 4
 x10 r4 900000000
 x10 r10 1
 x10 r12 -2
 x10 r13 -4
 x11 obj -9
 x11 r2 -7
 x11 r3 6
 x11 r4 7
 x11 r7 -3
 x11 r8 -3
 x11 r10 1
 x11 r11 3
 x12 obj 9
 x12 r0 -2
 x12 r1 -1
 x12 r3 4
 x12 r4 -3
 x12 r12 9
 x13 obj 0
 x13 r1 -4
 x13 r3 8
 x13 r4 -7
 x13 r11 -4
 x13 r13 9
 x14 obj -6
 x14 r4 7
 x14 r8 -5
 x15 obj -6
 x15 r1 1
 x15 r9 -9
 x16 obj 9
 x16 r0 -9
 x16 r6 -5
 x16 r7 -7
 x16 r10 -2
 x17 obj -3
 x17 r4 -5
 x17 r6 8
 x17 r10 2
 x17 r13 4
 x18 obj -3
 x18 r6 600000000
 x18 r7 6
 x18 r11 5
 x19 obj 9
 x19 r2 8
 x19 r12 -2
 x20 obj 6
 x20 r10 4
 x21 obj 4
 x21 r0 -30000000
 x21 r2 -50000
 x21 r6 5
 x22 obj 1
 x22 r2 -3
 x22 r3 5
 x22 r5 -2
 x22 r7 -2
 x22 r10 7
 x23 obj -7
 x23 r0 5
 x23 r3 -7
 x23 r9 4
 x24 obj 9
 x24 r1 -8
 x24 r10 3
 x24 r11 9
 x24 r12 -5
 x25 obj 0
 x25 r0 -6
 x25 r2 -8
 x25 r4 -7
 x25 r5 3
 x25 r10 9
 x25 r12 -800000
 x26 obj -5
 x26 r1 -6
 x27 obj -6
 x27 r7 -6
 x27 r10 -3
 x27 r12 3
 x28 obj 1
 x28 r6 -8
 x28 r9 -2
RHS
 rhs r0 -240000071
 rhs r1 -63
 rhs r2 -399929
 rhs r3 14
 rhs r4 4500000092
 rhs r5 10
 rhs r6 2999999964
 rhs r7 -62
 rhs r8 149982
 rhs r9 -36
 rhs r10 200000052
 rhs r11 139
 rhs r12 799917
 rhs r13 -151
RANGES
 rng r3 8
 rng r11 3
BOUNDS
 LO bnd x1 -2
 UP bnd x1 6
 LO bnd x3 -1
 FR bnd x4
 LO bnd x6 -5
 MI bnd x7
 UP bnd x7 3
 FR bnd x9
 LO bnd x12 -5
 MI bnd x13
 UP bnd x13 -5
 UP bnd x16 9
 LO bnd x18 5
 LO bnd x20 -4
 UP bnd x20 -1
 LO bnd x21 5
 LO bnd x22 -1
 LO bnd x23 -1
 UP bnd x23 1
 LO bnd x24 4
 UP bnd x24 10
 LO bnd x25 -1
 LO bnd x26 -2
 LO bnd x27 -1
 LO bnd x28 3
 UP bnd x28 8
ENDATA
