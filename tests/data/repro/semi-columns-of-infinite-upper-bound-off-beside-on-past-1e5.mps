NAME scinf
OBJSENSE
    MAX
ROWS
 N obj
 L r1
 G r0
COLUMNS
 x0 obj 1
 x2 r1 1
 x5 r1 -1
 y obj -1
 y r0 1
RHS
 rhs r1 -1
 rhs r0 200000
BOUNDS
 UP bnd x0 10
 LO bnd x2 1
 SC bnd x2 1e30
 PL bnd x5
 LO bnd y 1
 SC bnd y 1e30
ENDATA
