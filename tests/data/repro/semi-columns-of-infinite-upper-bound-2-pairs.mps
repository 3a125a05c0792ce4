NAME many
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj 1
 x0 r0 1
 z0 obj 1
 z0 r0 1
 x1 obj 1
 x1 r1 1
 z1 obj 1
 z1 r1 1
RHS
 rhs r0 0.5
 rhs r1 0.5
BOUNDS
 UP bnd z0 1
 LO bnd x0 1
 SC bnd x0 1e30
 UP bnd z1 1
 LO bnd x1 1
 SC bnd x1 1e30
ENDATA
