NAME binsub
ROWS
 N obj
 L r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x5 obj -1
 x5 r0 1
 x6 r0 1
 M0e 'MARKER' 'INTEND'
RHS
 rhs r0 0.999999
BOUNDS
 UP bnd x5 1
 UP bnd x6 1
ENDATA
