NAME ray
ROWS
 N obj
 E r0
COLUMNS
 x0 obj -399998
 x0 r0 -300000000
 x1 obj -200000
 x2 obj -1
 x2 r0 100000000
 x3 obj -4000
 x3 r0 -7
 x4 obj -2
 x4 r0 -7
 x5 obj -50000
 x5 r0 1000000.0
RHS
 rhs r0 -400000000
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 FR bnd x5
QMATRIX
 x0 x0 10000000
 x0 x1 -10000000
 x0 x2 -10000000
 x1 x0 -10000000
 x1 x1 10000000
 x1 x2 10000000
 x2 x0 -10000000
 x2 x1 10000000
 x2 x2 10000000
 x3 x3 1000.0
 x4 x4 1
 x5 x5 1e-06
ENDATA
