NAME clearinf
ROWS
 N obj
 G r0
 E r1
 G r2
 G r3
 L r4
 L r5
 E r6
 E r7
 G r8
 L r9
 L r10
COLUMNS
 x0 obj 0
 x0 r0 -3
 x0 r5 2000000000
 x0 r9 2
 x1 obj 0
 x1 r1 1
 x1 r2 -4
 x1 r3 -4000000000
 x1 r8 -4
 x2 obj 0
 x2 r10 1
 x3 obj 0
 x3 r4 -4000000000
 x3 r6 -4
 x4 obj 0
 x4 r7 -3
 x5 obj 0
 x5 r0 -3
 x5 r2 -2
 x5 r3 -2000000000
 x6 obj 1
 x6 r5 -3000000000
 x6 r9 -3
RHS
 rhs r0 -1
 rhs r1 -5
 rhs r2 8
 rhs r3 6000000000
 rhs r4 6000000000
 rhs r5 -10000000000
 rhs r6 6
 rhs r7 -3
 rhs r8 6
 rhs r9 -10
 rhs r10 -0.25
 rhs obj 2.5
RANGES
 rng r7 -3
BOUNDS
 FR bnd x0
 MI bnd x1
 MI bnd x3
 FR bnd x4
 FR bnd x5
 FR bnd x6
ENDATA
