NAME ray
ROWS
 N obj
 E r0
 E r1
COLUMNS
 x0 obj 599999
 x0 r0 -20
 x0 r1 3000
 x1 obj 400000
 x1 r0 -10
 x1 r1 -2000
 x2 obj 2
 x2 r0 -30
 x2 r1 2000
 x3 obj -200000
 x3 r0 -30
 x3 r1 9000
 x4 obj 200000
 x4 r1 1
 x5 obj 20
 x5 r0 -1000000.0
 x5 r1 1000000.0
RHS
 rhs r0 -40
 rhs r1 -2000
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 FR bnd x5
QMATRIX
 x0 x0 90000
 x0 x1 90000
 x0 x2 -60000
 x0 x3 -150000
 x1 x0 90000
 x1 x1 90000
 x1 x2 -60000
 x1 x3 -150000
 x2 x0 -60000
 x2 x1 -60000
 x2 x2 40000
 x2 x3 100000
 x3 x0 -150000
 x3 x1 -150000
 x3 x2 100000
 x3 x3 250000
 x4 x4 1e-06
 x5 x5 1000.0
ENDATA
