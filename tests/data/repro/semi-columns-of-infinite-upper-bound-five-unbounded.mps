NAME semi5
OBJSENSE
    MAX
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
 x1 r1 1
 x2 r2 1
 x3 r3 1
 x4 r4 1
RHS
 rhs r0 1
 rhs r1 2
 rhs r2 3
 rhs r3 4
 rhs r4 5
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e+30
 LO bnd x1 2
 SC bnd x1 1e+30
 LO bnd x2 3
 SC bnd x2 1e+30
 LO bnd x3 4
 SC bnd x3 1e+30
 LO bnd x4 5
 SC bnd x4 1e+30
ENDATA
