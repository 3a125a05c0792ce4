NAME QP
ROWS
 N obj
 G r0
 G r1
 L r2
 E r3
COLUMNS
 x0 obj -1575000000.1533203125
 x0 r1 -2
 x0 r3 -4
 x1 obj -0.0986328125
 x1 r3 -1
 x2 obj 0.0341796875
 x2 r1 -2
 x2 r2 -2
 x2 r3 1
 x3 obj 2205000000.0341796875
 x3 r3 1
 x4 obj -0.0302734375
 x4 r0 3
 x4 r1 2
 x5 obj -0.1025390625
 x5 r1 -2
 x5 r3 -3
 x6 obj -4159999999.8974609375
 x6 r1 -3
 x6 r3 3
 x7 obj -4935000000.068359375
 x7 r1 1
 x7 r3 -2
RHS
 rhs r0 13
 rhs r1 -6
 rhs r2 14
 rhs r3 -175e-1
BOUNDS
 MI bnd x0
 UP bnd x0 25e-1
 LO bnd x1 -825e-2
 UP bnd x1 -25e-2
 LO bnd x2 -75e-1
 UP bnd x2 -5e-1
 LO bnd x3 -125e-2
 UP bnd x3 375e-2
 LO bnd x4 -2
 UP bnd x4 7
 FR bnd x5
 LO bnd x6 275e-2
 UP bnd x6 1375e-2
 FR bnd x7
QUADOBJ
 x0 x0 400000000
 x3 x0 -150000000
 x3 x3 410000000
 x6 x0 100000000
 x6 x3 -90000000
 x6 x6 340000000
 x7 x0 -50000000
 x7 x3 -80000000
 x7 x6 150000000
 x7 x7 490000000
ENDATA
