NAME lone_columns_ray
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 L r1
 G r2
 L r3
COLUMNS
 x0 obj -1
 x1 obj 1
 x2 obj 2
 x3 obj 0
 x3 r1 4
 x3 r3 4000000000
 x4 obj -2
 x4 r1 -1
 x4 r3 -1000000000
 x5 obj 2
 x5 r0 -3000000000
 x5 r2 2000000000
 x6 obj -3
 x6 r2 2000000000
 x7 obj 0
 x8 obj -3
 x8 r0 -1000000000
 x9 obj 0
 x9 r2 -3000000000
 x10 obj 2
RHS
 rhs r0 6000000000
 rhs r1 3
 rhs r2 -9000000000
 rhs r3 3000000000
BOUNDS
 LO bnd x0 1
 PL bnd x0
 LO bnd x1 -2
 PL bnd x1
 UP bnd x2 2.5
 MI bnd x3
 FR bnd x4
 FX bnd x5 -3
 MI bnd x6
 MI bnd x7
 LO bnd x8 1
 PL bnd x8
 LO bnd x9 -2
 PL bnd x9
ENDATA
