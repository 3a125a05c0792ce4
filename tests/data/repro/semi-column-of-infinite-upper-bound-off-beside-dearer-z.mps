NAME copies
ROWS
 N obj
 G r0
COLUMNS
 x0 obj 1
 x0 r0 1
 z0 obj 1.5
 z0 r0 1
RHS
 rhs r0 0.5
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e+30
 UP bnd z0 1
ENDATA
