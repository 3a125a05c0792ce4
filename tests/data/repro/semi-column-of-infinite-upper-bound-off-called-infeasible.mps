NAME scinf
OBJSENSE
    MAX
ROWS
 N obj
 L r1
COLUMNS
 x0 obj 1
 x2 r1 1
 x5 r1 -1
RHS
 rhs r1 -1
BOUNDS
 UP bnd x0 10
 LO bnd x2 1
 SC bnd x2 1e30
 PL bnd x5
ENDATA
