NAME campaign
ROWS
 N obj
 G r0
 G r1
 G r2
 L r3
 L r4
COLUMNS
 x0 obj 0.0
 x0 r0 2.0
 x0 r1 1.0
 x0 r2 4.0
 x0 r3 1.0
 x0 r4 2.25
 x1 obj -2.0
 x1 r0 4.0
 x1 r2 3.0
 x1 r3 -1.5
 x1 r4 2.25
 x2 obj 3.0
 x2 r0 -3.0
 x2 r2 -1.5
 x2 r4 1.0
RHS
 rhs r0 -1.0
 rhs r1 2.0
 rhs r2 7.5
 rhs r3 0.5
 rhs r4 7.083333333000001
RANGES
 rng r0 5.0
 rng r1 1.0
 rng r2 3.0
BOUNDS
 FR bnd x2
ENDATA
