NAME ray
ROWS
 N obj
 E r0
 E r1
COLUMNS
 x0 obj 400
 x0 r0 -0.04
 x0 r1 3
 x1 obj -500000
 x1 r0 -0.02
 x1 r1 2
 x2 obj -1
 x2 r0 -0.02
 x2 r1 4
 x3 obj 3000000
 x3 r0 0.02
 x3 r1 -1
 x4 obj -3000000
 x4 r0 7
 x5 obj 4000000
 x5 r0 1000.0
 x5 r1 0.001
RHS
 rhs r0 0.04
 rhs r1 -4
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 FR bnd x5
QMATRIX
 x0 x0 900000
 x0 x1 -600000
 x0 x2 600000
 x0 x3 300000
 x1 x0 -600000
 x1 x1 400000
 x1 x2 -400000
 x1 x3 -200000
 x2 x0 600000
 x2 x1 -400000
 x2 x2 400000
 x2 x3 200000
 x3 x0 300000
 x3 x1 -200000
 x3 x2 200000
 x3 x3 100000
 x4 x4 1000.0
 x5 x5 1
ENDATA
