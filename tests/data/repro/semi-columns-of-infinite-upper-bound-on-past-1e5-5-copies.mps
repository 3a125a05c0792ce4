NAME e4
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
COLUMNS
 x0 obj 1
 x0 r0 1
 x1 obj 1
 x1 r1 1
 x2 obj 1
 x2 r2 1
 x3 obj 1
 x3 r3 1
 x4 obj 1
 x4 r4 1
RHS
 rhs r0 200000
 rhs r1 200000
 rhs r2 200000
 rhs r3 200000
 rhs r4 200000
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e30
 LO bnd x1 1
 SC bnd x1 1e30
 LO bnd x2 1
 SC bnd x2 1e30
 LO bnd x3 1
 SC bnd x3 1e30
 LO bnd x4 1
 SC bnd x4 1e30
ENDATA
