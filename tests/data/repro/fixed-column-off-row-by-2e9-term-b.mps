NAME fixedoffb
ROWS
 N obj
 L r0
COLUMNS
 x2 obj -3
 x6 obj -2 r0 2000000000
RHS
 rhs r0 -1
BOUNDS
 FR bnd x2
 FX bnd x6 0
ENDATA
