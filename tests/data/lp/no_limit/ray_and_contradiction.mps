NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 G r1
 G r2
 L r3
COLUMNS
 x0 obj -3.0
 x0 r0 3.0
 x0 r1 -1.5
 x0 r2 1.0
 x0 r3 1.0
 x1 obj -3.0
 x1 r0 3.0
 x1 r1 -1.5
 x2 obj -3.0
 x2 r0 -1.5
 x2 r1 2.0
 x3 obj 1.0
 x4 obj 2.0
 x4 r0 -3.0
 x5 obj 3.0
 x5 r1 -1.5
RHS
 rhs r0 7.5
 rhs r1 -18.0
 rhs r2 3.0
 rhs r3 2.0
BOUNDS
 FR bnd x0
 MI bnd x1
 UP bnd x1 1.0
 FR bnd x2
 LO bnd x3 1.0
 FR bnd x4
 LO bnd x5 3.0
ENDATA
