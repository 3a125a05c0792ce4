NAME lone_column_ray
OBJSENSE
    MAX
ROWS
 N obj
 L r1
 L r3
COLUMNS
 x1 obj 1
 x3 obj 0 r1 4
 x3 r3 4000000000
 x4 obj -2 r1 -1
 x4 r3 -1000000000
RHS
 rhs r1 3
 rhs r3 3000000000
BOUNDS
 LO bnd x1 -2
 PL bnd x1
 MI bnd x3
 FR bnd x4
ENDATA
