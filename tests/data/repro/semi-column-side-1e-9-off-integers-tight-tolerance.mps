NAME semi-side
ROWS
 N obj
 E r0
COLUMNS
 x1 obj 0
 x1 r0 -1
 x3 obj 0
 x3 r0 1
 x5 obj 0
 x5 r0 1
RHS
 rhs r0 1e-09
BOUNDS
 LI bnd x1 1
 UI bnd x1 3
 BV bnd x3
 LO bnd x5 1
 SC bnd x5 1.5
ENDATA
