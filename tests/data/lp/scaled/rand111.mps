NAME RAND
ROWS
 N obj
 L r0
 L r1
 L r2
 G r3
 E r4
 E r5
 E r6
 G r7
 G r8
 G r9
 E r10
COLUMNS
 x0 obj 3
 x0 r2 -1
 x0 r7 -1
 x0 r9 -3
 x1 obj -8
 x1 r1 -8
 x1 r8 -9
 x1 r9 4
 x1 r10 9
 x2 obj 0
 x2 r3 7
 x2 r4 -2
 x3 obj 9
 x3 r8 -6
 x3 r9 -2
 x4 obj 5
 x4 r2 -7
 x4 r5 6
 x4 r8 -80000
 x5 obj 9
 x5 r0 -5000000000
 x5 r8 -7
 x6 obj -9
 x6 r9 -7
 x6 r10 -3
 x7 obj -8
 x7 r0 8
 x7 r1 4
 x7 r2 -300000
 x7 r3 8
 x7 r9 -1
 x8 obj 4
 x8 r3 8
 x8 r5 -9
 x8 r7 4
 x8 r9 -8
 x9 obj 6
 x9 r2 -6
 x9 r4 700000
 x9 r7 -2
 x10 obj 7
 x10 r2 8
 x10 r10 -200000000
 x11 obj -7
 x11 r6 600000
 x12 obj -4
 x12 r5 5
 x12 r6 -1
 x13 obj 3
 x13 r2 9
 x13 r5 -1
 x13 r8 -4
 x13 r10 -2
 x14 obj -3
 x14 r5 7
RHS
 rhs r0 25000000004
 rhs r1 -11
 rhs r2 11
 rhs r3 -41
 rhs r4 2800008
 rhs r5 66
 rhs r6 5999999
 rhs r7 -11
 rhs r8 -239993
 rhs r9 2
 rhs r10 -999999993
RANGES
 rng r8 4
 rng r9 4
BOUNDS
 MI bnd x0
 UP bnd x0 -2
 LO bnd x1 -3
 FR bnd x2
 MI bnd x3
 UP bnd x3 1
 LO bnd x4 1
 UP bnd x4 5
 MI bnd x5
 UP bnd x5 -5
 LO bnd x8 -4
 UP bnd x8 2
 LO bnd x11 5
 MI bnd x12
 UP bnd x12 2
ENDATA
