NAME boundscaledside
ROWS
 N obj
 G r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj 1 r0 1
 x r1 1
 y obj 1 r1 1
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 3e-06
 rhs r1 3
BOUNDS
 UP bnd x 2
 UP bnd y 2
ENDATA
