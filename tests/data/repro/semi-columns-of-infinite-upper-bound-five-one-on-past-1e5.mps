NAME semi5
ROWS
 N obj
 E r0
COLUMNS
 x0 obj 2
 x1 obj 0
 x2 obj 1
 x2 r0 0.5
 x3 obj 0
 x4 obj 5000
 x5 obj 0
RHS
 rhs r0 300000.0
BOUNDS
 LO bnd x0 2
 SC bnd x0 1e30
 LO bnd x1 1000
 SC bnd x1 1e30
 LO bnd x2 5000
 SC bnd x2 1e30
 LO bnd x3 7.5
 SC bnd x3 1e30
 LO bnd x4 7.5
 SC bnd x4 1e30
 UP bnd x5 4
ENDATA
