NAME f03649
OBJSENSE
 MAX
ROWS
 N obj
 E u376
 L w62
 E x186
 L LF
 L v72
COLUMNS
 K obj 12.5 u376 -0.375
 K w62 -3
 w530 obj -1.7 u376 3
 F obj -7 u376 5
 z719 obj 7 LF 4
 w261 obj -1 w62 4
 w261 x186 0.125 LF 3
 w261 v72 5e-13
 v323 u376 -3
RHS
 rhs u376 2 w62 4
 rhs x186 7 LF 2
 rhs v72 2e-12
BOUNDS
 LO bnd K -3
 UP bnd F 2.5
 MI bnd z719
 UP bnd z719 0
 LO bnd v323 0.5
 UP bnd v323 7
ENDATA
