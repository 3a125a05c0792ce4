NAME RAND
ROWS
 N obj
 G r0
 L r1
 G r2
 G r3
 G r4
 E r5
 G r6
COLUMNS
 x0 obj 9
 x0 r3 -4
 x1 obj -9
 x1 r0 6
 x1 r2 -6
 x2 obj 9
 x2 r5 2
 x3 obj 1
 x3 r5 6
 x4 obj 3
 x4 r0 600000000
 x4 r1 2
 x4 r6 -1
 x5 obj 8
 x5 r0 8
 x5 r1 -3
 x5 r2 7
 x5 r6 -4
 x6 obj -4
 x6 r0 6
 x6 r1 5
 x6 r2 -2
 x6 r5 1
 x7 obj -1
 x7 r0 -5
 x7 r1 -8
 x7 r2 -6
 x8 obj -8
 x8 r2 -6
 x9 obj -5
 x9 r2 -6
 x9 r4 8
 x9 r6 -100000
 x10 obj -5
 x11 obj 0
 x11 r0 7
 x11 r1 -2
 x11 r4 -8
 x11 r5 -5
 x12 obj 7
 x12 r1 -8
 x12 r2 -5
 x12 r6 5
 x13 obj 4
 x13 r0 2
 x13 r3 -5
 x13 r4 -3
 x14 obj 0
 x14 r0 4
 x14 r1 2
 x14 r5 -4
 x15 obj 8
 x15 r2 -3000000000
 x16 obj 6
 x16 r2 4
 x16 r3 4
 x16 r4 -3000000
 x16 r5 5
 x17 obj -3
 x17 r3 -5
 x17 r5 -3
 x18 obj -1
 x18 r0 4
 x19 obj 4
 x19 r1 7
 x19 r2 3
RHS
 rhs r0 71
 rhs r1 4
 rhs r2 -14999999997
 rhs r3 -10
 rhs r4 -30000024
 rhs r5 -26
 rhs r6 -399979
RANGES
 rng r0 9
 rng r2 4
 rng r4 6
BOUNDS
 UP bnd x0 1
 LO bnd x2 -3
 MI bnd x3
 UP bnd x3 -5
 FR bnd x5
 FR bnd x6
 MI bnd x7
 UP bnd x7 -4
 LO bnd x8 -5
 UP bnd x8 5
 LO bnd x10 -2
 LO bnd x13 2
 UP bnd x13 6
 LO bnd x14 -4
 LO bnd x16 5
 UP bnd x16 15
 MI bnd x18
 UP bnd x18 3
 MI bnd x19
 UP bnd x19 4
ENDATA
