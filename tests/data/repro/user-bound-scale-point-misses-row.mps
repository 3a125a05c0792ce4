NAME scaled
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 L r1
 G r2
COLUMNS
 x0 obj 2
 x0 r1 1
 x1 obj 4
 x1 r2 1
 x2 obj 4
 x2 r0 -1
 x2 r1 1
 x2 r2 3
RHS
 rhs r0 -2.999999
 rhs r1 2.999998999999999
 rhs r2 0.9999989
RANGES
 rng r0 -2
 rng r2 1
BOUNDS
 BV bnd x0
 LI bnd x1 -2
 UI bnd x1 -1
 LI bnd x2 0
 UI bnd x2 2
ENDATA
