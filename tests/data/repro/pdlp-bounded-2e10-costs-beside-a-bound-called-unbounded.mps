NAME aq
ROWS
 N obj
 G r0
COLUMNS
 x0 obj -20000000000.0
 x0 r0 -2.0
 x1 obj 0.0
 x2 obj 20000000000.0
 x2 r0 1.0
RHS
 rhs r0 -4.25
BOUNDS
 FR bnd x0
 FR bnd x1
 LO bnd x2 -0.5
ENDATA
