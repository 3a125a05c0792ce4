NAME gap5
ROWS
 N obj
 G a
 L b
 L d
 G c
COLUMNS
 s0 a 1
 s0 b 1
 t b -1
 t d 1
 s1 obj 1
 s1 c 1
 s2 obj 1
 s2 c 1
 s3 obj 1
 s3 c 1
 s4 obj 1
 s4 c 1
 y obj -1
 y c 1
RHS
 rhs a 1
 rhs b 1
 rhs d 0.8
 rhs c 0
BOUNDS
 LO bnd s0 2
 SC bnd s0 1e+30
 LO bnd s1 1
 SC bnd s1 1e+30
 LO bnd s2 1
 SC bnd s2 1e+30
 LO bnd s3 1
 SC bnd s3 1e+30
 LO bnd s4 1
 SC bnd s4 1e+30
ENDATA
