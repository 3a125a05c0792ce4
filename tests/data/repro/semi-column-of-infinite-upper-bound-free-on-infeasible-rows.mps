NAME scinf
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 G r2
COLUMNS
 x1 r0 1
 x1 r1 1
 x1 r2 -1
 x2 r0 1
 x2 r1 -1
 x2 r2 1
 x3 obj 5
RHS
 rhs r0 1
 rhs r1 0.5
 rhs r2 0.5
BOUNDS
 UP bnd x1 4
 UP bnd x2 4
 LO bnd x3 100
 SC bnd x3 1e30
ENDATA
