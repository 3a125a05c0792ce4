NAME ipm_stall
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 E r1
COLUMNS
 x0 obj -1
 x0 r0 2999999991
 x0 r1 50000000000
 x1 obj 1
 x1 r0 -2999999990
 x1 r1 -50000000002
 x2 obj -3
 x2 r1 -2
RHS
 rhs r0 2999999990
 rhs r1 49999999998
BOUNDS
 LO bnd x0 -3
 UP bnd x0 0
 LO bnd x1 -3
 UP bnd x1 0
 LO bnd x2 0
 UP bnd x2 2
ENDATA
