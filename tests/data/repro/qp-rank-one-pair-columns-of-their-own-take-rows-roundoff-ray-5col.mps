NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 L r0
 E r1
 E r2
 E r3
COLUMNS
 x0 obj 0.25
 x0 r0 4.0
 x0 r1 -200000000.0
 x0 r2 200.0
 x0 r3 -60000.0
 x1 obj -0.25
 x1 r0 2.0
 x1 r1 -100000000.0
 x1 r2 100.0
 x1 r3 -30000.0
 x2 obj 0.0
 x2 r0 1.0
 x2 r1 -1.0
 x2 r3 3000000000.0
 x3 obj 0.0
 x3 r1 3.0
 x3 r2 2.0
 x3 r3 -2000000000.0
 x4 obj 0.0
 x4 r1 1.0
 x4 r2 1.0
 x4 r3 -1000000000.0
RHS
 rhs r0 0.875
 rhs r1 -124999996.375
 rhs r2 126.375
 rhs r3 -6250037500.0
BOUNDS
 MI bnd x0
 UP bnd x0 0.0
 LO bnd x1 1.25
 FR bnd x2
 MI bnd x3
 UP bnd x3 1.625
 FR bnd x4
QUADOBJ
 x0 x0 16.0
 x1 x0 8.0
 x1 x1 4.0
 x2 x2 300000000.0
 x3 x3 2.0
 x4 x4 200.0
ENDATA
