NAME unscaled
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 L r2
 E r3
 E r4
COLUMNS
 x1 obj 0
 x1 r1 -2
 x1 r2 -1000000000
 x1 r3 -1
 x2 obj 0
 x2 r0 1
 x2 r2 -3000000000
 x3 obj 0
 x3 r2 3000000000
 x3 r3 2
 x4 obj 0
 x4 r3 -3
 x4 r4 -2
 x5 obj 0
 x5 r2 1000000000
 x5 r3 4
 x7 obj 0
 x7 r1 -4
 x7 r3 1
 x8 obj 1
RHS
 rhs r0 2.25
 rhs r1 8
 rhs r2 250000000.00000003
 rhs r3 12.5
 rhs r4 3.5
BOUNDS
 LO bnd x1 -2
 UP bnd x2 2
 UP bnd x3 3
 LO bnd x4 -2
 UP bnd x4 -2
 LO bnd x5 1
 UP bnd x5 1
 LO bnd x7 -1
 UP bnd x7 -1
 FR bnd x8
ENDATA
