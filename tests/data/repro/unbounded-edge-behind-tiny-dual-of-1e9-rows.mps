NAME edge
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
COLUMNS
 x0 obj 0
 x0 r0 1000000000
 x0 r1 1
 x0 r2 3
 x0 r3 4000000000
 x3 obj 0
 x3 r0 -3000000000
 x3 r2 1
 x5 obj 0
 x5 r1 3
 x5 r3 3000000000
 x6 obj -2
 x6 r0 3000000000
 x6 r2 -1
RHS
 rhs r0 -18000000000
 rhs r1 -23
 rhs r2 -9.5
 rhs r3 6500000000
 rhs obj -4
RANGES
 rng r1 1
 rng r2 1
BOUNDS
 FR bnd x0
 UP bnd x3 3
 FR bnd x5
 FR bnd x6
ENDATA
