NAME time-limited
ROWS
 N obj
 E r0
 E r1
 L r2
 E r3
 L r4
 L r5
COLUMNS
 x0 obj 1
 x0 r1 3
 x0 r3 2
 x0 r5 -1
 x1 obj -3
 x1 r0 3
 x1 r2 1000000000000
 x1 r3 2
 x1 r5 5
 x2 obj -2
 x2 r0 4
 x2 r3 -5
 x3 obj 0
 x3 r2 -1000000000000
 x3 r3 -2
 x4 obj -3
 x4 r0 4
 x5 obj -5
 x5 r0 3
 x5 r2 1
 x5 r4 -99999.5
 x6 obj 1
 x6 r1 -1
 x7 obj -3
 x7 r1 2
 x7 r2 3e-05
 x7 r4 1
RHS
 rhs r0 22
 rhs r1 7.5
 rhs r2 -999999999998.9999
 rhs r3 -22
 rhs r4 0
 rhs r5 5.000003
 rhs obj 2.5
BOUNDS
 BV bnd x0
 BV bnd x1
 LI bnd x2 1
 UI bnd x2 4
 LI bnd x3 1
 UI bnd x3 3
 BV bnd x4
 BV bnd x5
 LO bnd x6 2
 SI bnd x6 4
 LO bnd x7 2.5
 SC bnd x7 99999.5
ENDATA
