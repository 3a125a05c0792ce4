NAME RAND
ROWS
 N obj
 L r0
 G r1
 G r2
 L r3
 G r4
 G r5
 L r6
 G r7
 L r8
 G r9
 L r10
 G r11
 G r12
COLUMNS
 x0 obj 5
 x0 r7 -3
 x1 obj -6
 x1 r0 6
 x1 r1 -7
 x1 r4 -500000
 x1 r9 -1
 x1 r10 -9
 x1 r12 1
 x2 obj -1
 x2 r1 -8
 x2 r5 -8
 x2 r12 -1
 x3 obj -8
 x3 r1 -6
 x3 r7 -2
 x3 r12 500000
 x4 obj -2
 x4 r0 6
 x4 r2 500000
 x4 r9 -5
 x5 obj -1
 x5 r5 3
 x5 r7 -9
 x5 r11 -2
 x5 r12 -8
 x6 obj 2
 x6 r1 -4
 x6 r6 -6
 x6 r7 3
 x6 r10 6000000
 x6 r11 3
 x7 obj -1
 x7 r1 4
 x7 r7 6
 x7 r9 3
 x7 r11 -5
 x8 obj -2
 x8 r9 -6
 x8 r10 -2
 x8 r11 -5
 x9 obj -2
 x9 r0 -9
 x9 r3 -8
 x9 r4 -2
 x9 r11 9
 x10 obj 4
 x10 r4 -5
 x10 r6 4
 x10 r8 5
 x10 r9 -4
 x10 r11 -6
 x10 r12 -6
 x11 obj 4
 x11 r1 -8
 x11 r2 -7
 x11 r3 -2
 x11 r4 7
 x11 r5 6
 x11 r7 5
 x11 r9 7
 x12 obj -4
 x12 r8 9
 x12 r12 -8
 x13 obj 8
 x13 r5 9
 x13 r7 9
 x14 obj -9
 x14 r7 4
 x14 r9 -7
 x15 obj 5
 x15 r1 4
 x16 obj -3
 x16 r2 -5
 x16 r3 9
 x16 r7 5
 x16 r8 1000000
 x17 obj 3
 x17 r2 -9
 x17 r5 9
 x17 r6 -8
 x17 r9 -8
 x18 obj -3
 x18 r0 -8
 x18 r1 4
 x18 r4 -8
 x18 r12 6
 x19 obj -1
 x19 r5 -5
 x19 r6 8
 x19 r7 -1
 x19 r8 7
 x20 obj -8
 x20 r0 -7000000000
 x20 r1 5
 x21 obj -1
 x21 r0 -3
 x21 r5 4
 x21 r6 -1000000
 x21 r8 6
 x21 r9 -3
 x21 r11 6
 x21 r12 -6
RHS
 rhs r0 -28000000078
 rhs r1 -22
 rhs r2 1499917
 rhs r3 -34
 rhs r4 1500011
 rhs r5 44
 rhs r6 -999943
 rhs r7 47
 rhs r8 3000095
 rhs r9 -1
 rhs r10 30
 rhs r11 52
 rhs r12 -1000054
RANGES
 rng r9 7
BOUNDS
 FR bnd x1
 FR bnd x3
 LO bnd x5 1
 FR bnd x7
 LO bnd x9 3
 UP bnd x9 8
 LO bnd x11 4
 LO bnd x13 2
 LO bnd x14 2
 LO bnd x17 -5
 MI bnd x18
 UP bnd x18 5
 LO bnd x19 4
 UP bnd x19 12
ENDATA
