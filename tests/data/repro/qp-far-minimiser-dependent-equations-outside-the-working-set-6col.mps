NAME far6
ROWS
 N obj
 E r0
 E r1
 E r2
 E r3
 E r4
COLUMNS
 x0 obj -59145096.01252863
 x0 r1 2
 x0 r2 5
 x0 r3 7
 x0 r4 34
 x1 obj -2370963.209021166
 x1 r1 5
 x1 r2 -1
 x1 r3 -1
 x1 r4 -1
 x2 obj -71731815.31652969
 x2 r0 -1
 x2 r1 7
 x2 r2 7
 x2 r3 5
 x2 r4 50
 x3 obj -80806669.008546
 x3 r0 1
 x3 r1 2
 x3 r2 2
 x3 r3 7
 x3 r4 16
 x4 obj 52599339.94877448
 x4 r0 -3
 x4 r1 1
 x4 r2 -1
 x4 r3 -3
 x4 r4 2
 x5 obj 5253047.781154588
 x5 r0 5
 x5 r1 1
 x5 r2 5
 x5 r3 -1
 x5 r4 10
RHS
 rhs r0 24
 rhs r1 -35
 rhs r2 -3
 rhs r3 -34
 rhs r4 -156
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 FR bnd x5
QUADOBJ
 x0 x0 1
 x1 x1 1
 x2 x2 1
 x3 x3 1
 x4 x4 1
 x5 x5 1
ENDATA
