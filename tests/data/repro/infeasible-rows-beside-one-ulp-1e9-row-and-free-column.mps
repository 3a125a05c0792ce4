NAME freecol
ROWS
 N obj
 E r0
 L r1
 E r2
 L r3
COLUMNS
 x0 obj 1
 x6 obj 0
 x6 r0 2
 x6 r2 1
 x6 r3 2000000000
 x10 obj 0
 x10 r1 -1
 x10 r2 4
RHS
 rhs r0 -9
 rhs r1 -10
 rhs r2 -16
 rhs r3 -9000000000.000002
 rhs obj 2.5
BOUNDS
 FR bnd x0
 FR bnd x6
 FR bnd x10
ENDATA
