NAME scinf
ROWS
 N obj
 L r1
 G r2
COLUMNS
 x2 obj -1
 x2 r1 1
 x3 r1 -1
 x2 r2 1
 x3 r2 1
RHS
 rhs r1 300000
 rhs r2 0.5
BOUNDS
 UP bnd x3 1
 LO bnd x2 1
 SC bnd x2 1e30
ENDATA
