NAME aq
ROWS
 N obj
 L r0
 G r1
COLUMNS
 x0 obj 750000000000.0
 x0 r0 -0.25
 x0 r1 0.5
 x1 obj -3250000000000.0
RHS
 rhs r0 1.0625
 rhs r1 -2.125
BOUNDS
 LO bnd x0 -5.0
 UP bnd x0 -1.5
 UP bnd x1 5.0
ENDATA
