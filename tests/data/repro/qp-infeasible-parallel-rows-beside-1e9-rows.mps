NAME QP
ROWS
 N obj
 G r0
 E r1
 L r2
 L r3
 G r4
COLUMNS
 x0 obj -400004875e-8
 x1 obj 1
 x1 r1 -1
 x1 r2 -4
 x2 obj -2999843e-6
 x2 r0 1
 x2 r1 -2
 x2 r3 1
 x2 r4 1
 x3 obj -3999908e-6
 x3 r1 -2
 x4 obj -12
 x4 r1 -2
 x4 r2 4
 x4 r3 2
 x4 r4 2
 x5 obj -8
 x5 r1 -4
 x6 obj -400002675e-8
 x6 r1 1
 x6 r2 3
 x7 obj 200003325e-8
 x7 r1 -1
 x7 r2 -2
RHS
 rhs r0 -625e-2
 rhs r1 -99999998975e-2
 rhs r2 -4000000017
 rhs r3 1
 rhs r4 2
BOUNDS
 LO bnd x0 -475e-2
 UP bnd x0 25e-2
 LO bnd x1 999999993
 UP bnd x1 1000000000
 FR bnd x2
 LO bnd x3 -1025e-2
 UP bnd x3 475e-2
 MI bnd x4
 UP bnd x4 15e-1
 LO bnd x5 425e-2
 LO bnd x6 -15e-1
 UP bnd x6 115e-1
 FR bnd x7
QUADOBJ
 x0 x0 23e-6
 x2 x0 -11e-6
 x2 x2 26e-6
 x3 x0 1e-5
 x3 x2 5e-6
 x3 x3 18e-6
 x6 x2 1e-6
 x6 x3 -6e-6
 x6 x6 5e-6
 x7 x0 -1e-6
 x7 x2 4e-6
 x7 x3 5e-6
 x7 x6 -4e-6
 x7 x7 9e-6
ENDATA
