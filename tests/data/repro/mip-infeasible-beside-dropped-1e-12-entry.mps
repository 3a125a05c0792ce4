NAME mipinf
ROWS
 N obj
 G r0
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj 1.0
 x r0 1e-12
 M1 'MARKER' 'INTEND'
 y r0 1.0
RHS
 rhs r0 2.0
BOUNDS
 UP bnd x 1000
 UP bnd y 1.0
ENDATA
