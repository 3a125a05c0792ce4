NAME RAND
ROWS
 N obj
 E r0
 L r1
 E r2
 G r3
 G r4
 G r5
 G r6
 L r7
 G r8
 L r9
 L r10
 G r11
 G r12
 E r13
 E r14
 G r15
 G r16
COLUMNS
 x0 obj -8
 x0 r3 -4
 x0 r5 -5
 x0 r6 3
 x0 r14 -7
 x1 obj -2
 x1 r1 2
 x1 r5 5
 x1 r6 -80000000
 x1 r8 -6
 x1 r13 4
 x1 r16 -8
 x2 obj 0
 x2 r0 7
 x2 r2 4
 x2 r3 -5
 x2 r5 -9
 x2 r10 1
 x2 r11 4
 x3 obj 1
 x3 r3 1
 x3 r5 -6
 x3 r7 8
 x3 r10 -8
 x3 r11 -5
 x3 r13 9
 x3 r14 -20000000
 x4 obj 0
 x4 r0 6
 x4 r4 -2
 x4 r6 -9
 x4 r8 6
 x4 r13 1
 x4 r14 7
 x5 obj -5
 x5 r2 -600000
 x5 r6 2
 x5 r8 -8000000
 x6 obj 3
 x6 r4 7
 x6 r14 -9
 x7 obj -8
 x7 r2 4
 x7 r3 1
 x7 r8 -9
 x7 r9 -6
 x7 r10 3
 x7 r15 -2
 x8 obj -9
 x8 r5 7
 x8 r7 -8
 x8 r11 -5
 x8 r15 3
 x8 r16 -3
 x9 obj -3
 x9 r2 3
 x9 r5 -9
 x9 r8 9
 x9 r11 -9
 x9 r13 1
 x10 obj -8
 x10 r6 -7
 x10 r7 -9
 x10 r9 -2
 x10 r10 7
 x10 r12 9000000
 x11 obj -4
 x11 r2 9
 x11 r3 -4
 x11 r4 6
 x11 r6 3
 x11 r9 7
 x12 obj 7
 x12 r1 -5
 x12 r2 -8
 x12 r3 3
 x12 r7 -8
 x12 r9 -2
 x12 r16 -8000000
 x13 obj -3
 x13 r1 1
 x13 r4 -1
 x13 r6 1
 x13 r12 6
 x14 obj 9
 x14 r1 8
 x14 r4 -3
 x14 r5 -9
 x14 r9 6
 x14 r10 -3
 x14 r12 -9
 x14 r13 -5
 x14 r16 2
 x15 obj -1
 x15 r3 -5
 x15 r7 -2
 x15 r8 6
 x16 obj 3
 x16 r3 -2
 x16 r6 4
 x16 r9 -1
 x16 r15 1
 x17 obj -5
 x17 r0 7
 x17 r5 5
 x17 r7 4
 x17 r9 -9
 x17 r10 -6
 x17 r11 4
 x17 r13 9
 x17 r16 8
 x18 obj 9
 x18 r1 -3
 x18 r2 6
 x18 r4 -500000
 x18 r10 8
 x18 r14 8
 x19 obj -5
 x19 r0 -6000
 x19 r2 5
 x19 r3 -8
 x19 r4 -1
 x19 r8 1
 x19 r11 2
 x19 r12 3
 x19 r15 4
 x19 r16 5
 x20 obj 6
 x20 r5 -7
 x20 r7 3
 x20 r10 40000000
 x20 r12 -9
 x20 r13 -1
 x20 r15 -5
 x20 r16 5
RHS
 rhs r0 18
 rhs r1 9
 rhs r2 4200136
 rhs r3 -38
 rhs r4 -5999965
 rhs r5 35
 rhs r6 -319999997
 rhs r7 -16
 rhs r8 55999919
 rhs r9 -12
 rhs r10 80000146
 rhs r11 66
 rhs r12 26999949
 rhs r13 -20
 rhs r14 100000062
 rhs r15 -11
 rhs r16 32000001
RANGES
 rng r3 3
 rng r4 5
 rng r5 7
 rng r6 8
 rng r8 8
 rng r11 1
 rng r12 6
 rng r16 10
BOUNDS
 FR bnd x0
 LO bnd x1 4
 LO bnd x3 -5
 LO bnd x4 -4
 MI bnd x5
 UP bnd x5 -4
 LO bnd x7 2
 LO bnd x9 -2
 LO bnd x10 1
 UP bnd x10 9
 LO bnd x11 -3
 LO bnd x12 -4
 LO bnd x13 -3
 UP bnd x13 -2
 LO bnd x18 4
 UP bnd x18 12
 MI bnd x19
 UP bnd x19 5
ENDATA
