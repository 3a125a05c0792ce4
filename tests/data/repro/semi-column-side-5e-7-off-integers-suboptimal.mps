NAME a81c
ROWS
 N obj
 L r0
 E r1
COLUMNS
 x0 obj -2
 x0 r0 2
 x0 r1 2
 x1 obj 4
 x1 r0 -3
 x1 r1 -1
 x2 obj 1
 x2 r0 2
 x2 r1 1
RHS
 rhs r0 2.000002
 rhs r1 1.0000005
BOUNDS
 LI bnd x0 -1
 UI bnd x0 1
 BV bnd x1
 LO bnd x2 1
 SC bnd x2 1000000
ENDATA
