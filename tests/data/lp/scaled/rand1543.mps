NAME RAND
ROWS
 N obj
 G r0
 G r1
 G r2
 E r3
 G r4
 G r5
 G r6
 E r7
COLUMNS
 x0 obj 7
 x0 r0 8
 x0 r7 -7
 x1 obj -2
 x1 r0 -9000
 x1 r4 -7
 x1 r5 -5
 x1 r7 7
 x2 obj -5
 x2 r3 -3
 x2 r4 5
 x2 r6 2
 x3 obj -9
 x3 r4 -3
 x3 r7 -4
 x4 obj 9
 x4 r6 -1
 x4 r7 -3
 x5 obj 0
 x5 r1 -7
 x5 r3 -8
 x5 r4 1
 x5 r5 -1
 x6 obj -3
 x6 r2 6
 x6 r6 -4
 x7 obj -7
 x7 r1 -7
 x7 r3 2
 x7 r4 3000
 x7 r6 4
 x8 obj -2
 x8 r1 -4
 x8 r2 -600000000
 x8 r3 3
 x8 r6 -3
 x9 obj -8
 x9 r2 -4
 x9 r6 800000
 x10 obj -8
 x10 r4 -5
 x10 r5 5
 x10 r6 5
 x11 obj 7
 x11 r7 -6
 x12 obj -4
 x12 r0 2
 x12 r1 5
 x12 r5 -2
 x12 r6 3
 x13 obj 5
 x13 r4 -4
 x13 r7 9
 x14 obj 0
 x14 r0 5
 x14 r5 3
 x15 obj 7
 x15 r1 6
 x15 r7 4
 x16 obj 0
 x16 r6 -7
RHS
 rhs r0 53999
 rhs r1 -50
 rhs r2 -5399999964
 rhs r3 21
 rhs r4 9018
 rhs r5 40
 rhs r6 -3200029
 rhs r7 7
RANGES
 rng r0 1
 rng r2 6
 rng r5 1
BOUNDS
 LO bnd x0 -5
 MI bnd x1
 UP bnd x1 -5
 LO bnd x5 -5
 LO bnd x6 -5
 UP bnd x6 4
 LO bnd x7 -1
 UP bnd x7 3
 LO bnd x8 4
 UP bnd x8 13
 FR bnd x9
 FR bnd x11
 LO bnd x13 1
 FR bnd x15
 LO bnd x16 2
ENDATA
