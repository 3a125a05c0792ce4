NAME edge
ROWS
 N obj
 L r0
 G r1
 L r2
 G r3
 E r4
 G r5
COLUMNS
 x0 obj 0
 x0 r2 -4000000000
 x0 r3 4
 x0 r4 3
 x0 r5 2000000000
 x1 obj 0
 x1 r1 4000000000
 x1 r2 2000000000
 x1 r4 -2
 x4 obj 3
 x4 r2 -2000000000
 x4 r4 -4
 x4 r5 2000000000
 x5 obj 1
 x5 r1 -1000000000
 x5 r2 -3000000000
 x5 r4 -2
 x5 r5 4000000000
RHS
 rhs r0 1
 rhs r1 2000000000
 rhs r2 6500000000
 rhs r3 0
 rhs r4 18
 rhs r5 13500000000
 rhs obj -4
RANGES
 rng r3 2
BOUNDS
 LO bnd x0 -1
 MI bnd x4
 UP bnd x4 0
ENDATA
