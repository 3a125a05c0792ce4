NAME unbounded_beside_1e9_row
ROWS
 N obj
 G r0
 E r1
 G r2
 E r3
 L r4
 G r5
COLUMNS
 x1 obj 0
 x1 r1 -3
 x3 obj 1
 x3 r0 -3
 x4 obj 0
 x4 r0 2
 x5 obj 0
 x5 r2 4
 x6 obj 0
 x6 r3 -3
 x7 obj 0
 x7 r0 4
 x7 r1 -3
 x7 r3 -3
 x8 obj 0
 x8 r4 1000000000
 x9 obj 0
 x9 r4 2000000000
 x9 r5 1
 x10 obj 1
 x10 r0 2
 x10 r2 2
RHS
 rhs r0 -0.75
 rhs r1 7
 rhs r2 12
 rhs r3 2.25
 rhs r4 4500000000
 rhs r5 2
RANGES
 rng r2 3
BOUNDS
 MI bnd x1
 UP bnd x1 2.5
 MI bnd x3
 UP bnd x3 -1
 UP bnd x4 6
 LO bnd x5 -2
 UP bnd x5 2.5
 LO bnd x6 1
 UP bnd x6 2
 FR bnd x7
 UP bnd x8 1
 FR bnd x9
 LO bnd x10 -1
 UP bnd x10 1
ENDATA
