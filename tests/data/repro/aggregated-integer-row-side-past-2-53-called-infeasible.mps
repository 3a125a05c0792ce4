NAME aggside
ROWS
 N obj
 E r0
 E r1
COLUMNS
 x0 r0 99999999
 x0 r1 100000000
 x1 r0 100000000
 x1 r1 2
 x2 r1 -100000000
 x4 r0 1
 x4 r1 -1
RHS
 rhs r0 100000003
 rhs r1 199999996
BOUNDS
 BV bnd x0
 BV bnd x1
 LI bnd x2 -2
 UI bnd x2 1
 LI bnd x4 0
 UI bnd x4 5
ENDATA
