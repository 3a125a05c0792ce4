NAME min252
ROWS
 N obj
 E r0
COLUMNS
 x0 obj 0.25
 x0 r0 1.0
 x1 obj 1.25
 x2 obj 1.0
BOUNDS
 LO bnd x0 -1.25
 UP bnd x0 0.75
 LO bnd x1 4503599627370502.0
 UP bnd x1 4503599627370503.0
 LO bnd x2 -1
 UP bnd x2 1
RHS
 rhs r0 0.5
QUADOBJ
 x2 x2 1.0
ENDATA
