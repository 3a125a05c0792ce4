NAME RAND
ROWS
 N obj
 G r0
 G r1
 L r2
 G r3
 G r4
 G r5
COLUMNS
 x0 obj 3
 x1 obj -1
 x1 r3 1
 x2 obj 0
 x2 r4 -2
 x2 r5 6
 x3 obj 8
 x3 r4 -5000000000
 x4 obj 7
 x5 obj 3
 x5 r1 -1
 x5 r2 -3
 x5 r5 -5
 x6 obj -2
 x6 r1 2
 x6 r5 8
 x7 obj -3
 x7 r3 -8
 x7 r5 -8
 x8 obj 9
 x8 r0 8000000000
 x8 r2 2
 x8 r5 -8
 x9 obj -2
 x9 r5 -7
 x10 obj -9
 x10 r2 -1
 x10 r3 2
 x11 obj -7
 x11 r5 -8
 x12 obj 0
 x12 r1 -9
 x12 r2 -5000000000
 x12 r4 -7
 x13 obj -1
 x14 obj 6
 x14 r1 5
 x15 obj 2
 x16 obj -9
 x16 r5 6
 x17 obj 8
 x17 r2 -8
 x17 r3 -2
RHS
 rhs r0 56000000000
 rhs r1 -18
 rhs r2 -10000000022
 rhs r3 -42
 rhs r4 -5000000031
 rhs r5 -56
RANGES
 rng r3 5
BOUNDS
 LO bnd x0 3
 UP bnd x0 13
 LO bnd x1 -1
 UP bnd x1 9
 LO bnd x2 2
 UP bnd x2 12
 MI bnd x3
 UP bnd x3 4
 LO bnd x5 -4
 UP bnd x5 6
 LO bnd x7 2
 LO bnd x8 5
 MI bnd x11
 UP bnd x11 5
 LO bnd x12 1
 MI bnd x13
 UP bnd x13 5
 LO bnd x14 -4
 UP bnd x16 5
ENDATA
