NAME fixedoff
ROWS
 N obj
 L r0
COLUMNS
 x6 obj -2 r0 2000000000
RHS
 rhs r0 -1
BOUNDS
 FX bnd x6 0
ENDATA
