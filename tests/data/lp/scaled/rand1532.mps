NAME RAND
ROWS
 N obj
 L r0
 E r1
 G r2
 E r3
 E r4
 E r5
 G r6
 E r7
 G r8
 L r9
COLUMNS
 x0 obj 1
 x0 r0 6
 x0 r2 500000000
 x1 obj 5
 x1 r0 -3
 x2 obj -2
 x2 r0 6
 x2 r2 -6
 x2 r7 2
 x2 r8 -5
 x3 obj -5
 x3 r1 6
 x3 r6 -8
 x3 r9 9
 x4 obj -1
 x4 r3 -7
 x4 r6 -5
 x4 r7 -4
 x5 obj 8
 x5 r0 7
 x5 r1 -6
 x5 r6 3
 x5 r7 -4
 x5 r9 4
 x6 obj -3
 x6 r9 3
 x7 obj 4
 x7 r0 -200000000
 x7 r9 -3
 x8 obj 5
 x8 r2 9
 x8 r9 4
 x9 obj 1
 x9 r7 9
 x10 obj 6
 x10 r2 9
 x10 r4 4
 x10 r5 1
 x10 r6 7
 x10 r8 8000000
 x11 obj -8
 x11 r5 -2
 x11 r6 20000000
 x12 obj 5
 x12 r1 2
 x12 r3 6
 x12 r5 -7
 x12 r7 -2
 x13 obj 5
 x13 r2 -8
 x13 r4 100000
 x13 r9 6
RHS
 rhs r0 -999999936
 rhs r1 -8
 rhs r2 2500000056
 rhs r3 33
 rhs r4 -99984
 rhs r5 -24
 rhs r6 140000044
 rhs r7 -45
 rhs r8 31999987
 rhs r9 12
RANGES
 rng r2 7
BOUNDS
 LO bnd x0 3
 UP bnd x0 5
 FR bnd x1
 LO bnd x3 1
 UP bnd x3 4
 MI bnd x4
 UP bnd x4 0
 FR bnd x9
 LO bnd x10 2
 LO bnd x11 3
 UP bnd x11 13
 LO bnd x12 -4
 UP bnd x12 2
 FR bnd x13
ENDATA
