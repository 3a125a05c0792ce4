NAME aq
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj -2000000000.0
 x0 r1 -2.0
 x1 obj -9000000000.0
 x1 r0 -3.0
 x2 obj 3000000000.0
 x2 r0 1.0
 x3 obj 0.0
 x4 obj 0.0
 x5 obj 2000000000.0
 x6 obj 0.0
 x7 obj 5000000000.0
 x7 r0 1.0
 x7 r1 2.0
RHS
 rhs r0 -9.25
 rhs r1 -4.0
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 LO bnd x5 -0.5
 FR bnd x6
 FR bnd x7
ENDATA
