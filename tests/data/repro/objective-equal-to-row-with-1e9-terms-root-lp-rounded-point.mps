NAME H15
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x obj 1000000000
 x r0 1000000000
 x r1 1
 y obj -1000000000
 y r0 -1000000000
 y r1 1
 z obj 1
 z r0 1
 z r1 1
 M1 'MARKER' 'INTEND'
RHS
 rhs r0 3
 rhs r1 3
BOUNDS
 UP bnd x 1
 UP bnd y 1
 UP bnd z 2
ENDATA
