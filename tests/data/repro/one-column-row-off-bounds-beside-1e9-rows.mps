NAME onecolrow
ROWS
 N obj
 G r0
 L r1
 G r2
COLUMNS
 x0 obj 3
 x1 obj 0
 x1 r1 -1000000000
 x1 r2 -1000000000
 x2 obj 2
 x3 obj -2
 x3 r1 1000000000
 x3 r2 1000000000
 x4 obj -2
 x5 obj 3
 x6 obj -1
 x7 obj -2
 x8 obj -3
 x9 obj 1
 x9 r1 2000000000
 x9 r2 2000000000
 x10 obj 3
 x10 r1 -3000000000
 x10 r2 -3000000000
 x11 obj 1
 x12 obj -1
 x12 r0 1
 x12 r1 3000000000
 x12 r2 3000000000
 x13 obj -3
RHS
 rhs r0 -1.75
 rhs r1 1749999999.999
 rhs r2 1750000000
BOUNDS
 FR bnd x0
 LO bnd x1 -3
 UP bnd x1 -1
 LO bnd x2 -3
 UP bnd x2 0
 FR bnd x4
 MI bnd x6
 MI bnd x7
 UP bnd x7 3
 PL bnd x8
 LO bnd x9 -1
 UP bnd x9 0
 MI bnd x10
 PL bnd x11
 LO bnd x12 -3
 UP bnd x12 -2
ENDATA
