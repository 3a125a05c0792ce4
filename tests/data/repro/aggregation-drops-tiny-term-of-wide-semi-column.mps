NAME AGGROW
ROWS
 N obj
 E r0
 E r1
 L r2
 G r3
 L r4
COLUMNS
 x0 obj -3
 x0 r3 1
 x0 r4 -1000000000
 x1 obj 5
 x1 r1 -100000
 x2 obj -2
 x2 r0 -1000000001
 x2 r1 -100000
 x2 r3 -2
 x3 obj 4
 x3 r3 2
 x4 obj -1
 x4 r0 -300000000
 x5 obj 2
 x5 r0 -300000000
 x5 r1 -1000000
 x5 r2 1
 x5 r3 3
 x6 obj -0.001
 x6 r0 1
 x6 r4 1
 x7 obj 2
 x7 r1 1
RHS
 rhs r0 -1599999950
 rhs r1 -1199998
 rhs r2 2.000001000001
 rhs r3 -3.000001
 rhs r4 0
BOUNDS
 BV bnd x0
 BV bnd x1
 LI bnd x2 1
 UI bnd x2 2
 LI bnd x3 -2
 UI bnd x3 -1
 BV bnd x4
 BV bnd x5
 LO bnd x6 50
 SI bnd x6 1000000000
 LO bnd x7 2
 SI bnd x7 1000000000
ENDATA
