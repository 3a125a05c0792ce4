NAME equality-pair
ROWS
 N obj
 G r0a
 L r0b
 G r1a
 L r1b
 L r2b
COLUMNS
 x0 obj -1000000000
 x1 obj -1
 x1 r0a -2
 x1 r0b -2
 x2 obj 1
 x2 r0a 2
 x2 r0b 2
 x2 r1a 1
 x2 r1b 1
 x2 r2b -4
 x3 obj 0.002
 x3 r2b 5
 x4 obj -0.001
 x4 r2b 2
 x5 obj -1000000000
 x5 r0a -2
 x5 r0b -2
 x6 obj -1000000000
 x6 r0a 2
 x6 r0b 2
 x6 r2b -5
 x7 obj -1
 x8 obj 0
 x8 r0a -4
 x8 r0b -4
 x8 r2b 4
RHS
 rhs r0a -4
 rhs r0b -4
 rhs r1a -2
 rhs r1b 0
 rhs r2b 9
 rhs obj -1000000000
BOUNDS
 BV bnd x0
 LI bnd x1 -2
 UI bnd x1 0
 LI bnd x2 -1
 UI bnd x2 1
 LI bnd x3 1
 UI bnd x3 2
 BV bnd x4
 BV bnd x5
 BV bnd x6
 LO bnd x7 2
 SI bnd x7 4
 LI bnd x8 1
 UI bnd x8 3
ENDATA
