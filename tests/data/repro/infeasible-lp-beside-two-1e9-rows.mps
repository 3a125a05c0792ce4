NAME infeasible_beside_1e9_rows
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 G r1
 L r2
 E r3
 L r4
 E r5
 G r6
COLUMNS
 x0 obj 0
 x0 r0 3
 x0 r4 4
 x0 r5 -4
 x1 obj 0
 x1 r0 -4
 x3 obj 0
 x3 r0 -1
 x3 r2 -4000000000
 x3 r6 -4000000000
 x4 obj 0
 x4 r0 -2
 x4 r4 -2
 x8 obj 0
 x8 r1 1
 x8 r3 -4
 x8 r4 -1
 x9 obj 0
 x9 r0 3
 x9 r2 -3000000000
 x9 r3 3
 x9 r4 4
 x9 r5 -2
 x10 obj -4
 x10 r0 -2
 x10 r2 2000000000
 x10 r4 4
 x10 r6 -4000000000
RHS
 rhs r0 22
 rhs r1 -1
 rhs r2 -14000000000
 rhs r3 20
 rhs r4 16
 rhs r5 -10.25
 rhs r6 2000000000
 rhs obj -4
BOUNDS
 FR bnd x0
 LO bnd x1 -2
 UP bnd x3 3
 FR bnd x4
 FR bnd x8
 LO bnd x9 -2
 UP bnd x9 4
 FR bnd x10
ENDATA
