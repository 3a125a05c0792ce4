NAME aq
ROWS
 N obj
 G r0
COLUMNS
 x0 obj 0.0
 x1 obj 0.0
 x2 obj 0.0
 x3 obj 0.0
 x4 obj 0.0
 x5 obj 0.0
 x6 obj 0.0
 x7 obj 500000000000.0
 x7 r0 1.0
 x8 obj 0.0
 x9 obj -900000000000.0
 x9 r0 -3.0
RHS
 rhs r0 -7.75
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 FR bnd x5
 FR bnd x6
 LO bnd x7 -2.0
 FR bnd x8
 FR bnd x9
ENDATA
