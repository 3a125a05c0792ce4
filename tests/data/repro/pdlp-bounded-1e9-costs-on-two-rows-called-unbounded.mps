NAME aq
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj 1000000000.0
 x0 r1 1.0
 x1 obj 1000000000.0
 x1 r0 1.0
 x1 r1 1.0
 x2 obj 0.0
 x3 obj 0.0
RHS
 rhs r0 -4.75
 rhs r1 -4.5
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
ENDATA
