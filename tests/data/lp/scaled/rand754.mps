NAME RAND
ROWS
 N obj
 E r0
 G r1
 L r2
 E r3
 L r4
 G r5
 G r6
 L r7
 G r8
 L r9
COLUMNS
 x0 obj -8
 x0 r2 -7
 x0 r7 6
 x0 r9 7
 x1 obj 6
 x1 r1 3
 x1 r2 -8
 x1 r3 -5
 x1 r6 6
 x1 r8 -6
 x2 obj 8
 x2 r2 7
 x2 r4 -9
 x2 r6 9000000000
 x2 r7 -6
 x3 obj -5
 x3 r2 7
 x3 r9 -7
 x4 obj 7
 x4 r4 2
 x4 r5 -6
 x4 r6 3
 x5 obj -3
 x5 r4 -2
 x5 r6 3
 x5 r7 4
 x5 r8 -4
 x6 obj 2
 x6 r2 -10000000
 x6 r4 -4
 x6 r5 -3
 x7 obj 1
 x7 r3 7
 x7 r5 6
 x7 r6 -6
 x7 r7 -3
 x7 r9 -6
 x8 obj 1
 x8 r8 5
 x9 obj 0
 x9 r2 9
 x9 r4 -2
 x9 r8 9
 x10 obj 8
 x10 r0 -3
 x10 r1 6
 x10 r9 -1
 x11 obj 5
 x11 r1 1
 x11 r3 8
 x11 r7 -4
 x12 obj 3
 x12 r1 8
 x13 obj -7
 x13 r0 -6
 x13 r5 4
 x13 r7 -7
 x13 r9 8
 x14 obj 6
 x14 r3 8
 x14 r6 -1
 x14 r7 3
 x15 obj 2
 x15 r0 2
 x15 r2 7
 x16 obj 5
 x16 r4 5
 x16 r6 -1
 x16 r8 -5
 x16 r9 -1
 x17 obj -2
 x17 r0 -3
 x17 r1 3
 x17 r5 -1
 x18 obj 9
 x18 r0 -4
 x18 r3 -3
 x19 obj 6
 x19 r2 9
 x19 r4 600000000
 x19 r5 -3
 x19 r8 9
 x20 obj 5
 x20 r4 -8
 x20 r5 -3
 x21 obj -1
 x21 r4 6
 x21 r7 7
 x22 obj 4
 x23 obj 7
 x23 r2 4
 x23 r3 -7
 x23 r4 -2
 x23 r7 5
 x23 r8 -4
 x24 obj 9
 x24 r0 2000
 x24 r2 -1
 x24 r6 -4
 x25 obj 0
 x25 r3 5
 x25 r8 -5
 x25 r9 -1
 x26 obj 4
 x26 r2 -6
 x26 r7 5
 x26 r8 -9000000000
 x27 obj 4
 x27 r2 1
 x27 r3 -1
RHS
 rhs r0 -8048
 rhs r1 51
 rhs r2 60000113
 rhs r3 27
 rhs r4 4800000021
 rhs r5 -8
 rhs r6 9000000026
 rhs r7 7
 rhs r8 -44999999994
 rhs r9 -7
RANGES
 rng r1 9
 rng r5 9
 rng r6 7
 rng r8 2
BOUNDS
 MI bnd x0
 UP bnd x0 -3
 LO bnd x2 -4
 MI bnd x3
 UP bnd x3 -4
 LO bnd x5 2
 UP bnd x5 5
 MI bnd x6
 UP bnd x6 -1
 MI bnd x9
 UP bnd x9 0
 LO bnd x11 2
 UP bnd x11 3
 LO bnd x12 4
 LO bnd x13 4
 UP bnd x13 10
 MI bnd x14
 UP bnd x14 1
 LO bnd x15 5
 UP bnd x15 6
 LO bnd x17 -3
 LO bnd x18 5
 LO bnd x19 4
 LO bnd x21 5
 UP bnd x21 6
 FR bnd x24
 LO bnd x25 2
 UP bnd x25 11
 LO bnd x27 -4
ENDATA
