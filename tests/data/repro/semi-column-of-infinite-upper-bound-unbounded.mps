NAME scinf
OBJSENSE
    MAX
ROWS
 N obj
 G r0
COLUMNS
 x obj 1
 x r0 1
 z r0 1
RHS
 rhs r0 1
BOUNDS
 UP bnd z 1
 LO bnd x 1
 SC bnd x 1e30
ENDATA
