NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 E r0
 L r1
 E r2
COLUMNS
 x0 obj -75000.0
 x0 r0 30000000.0
 x0 r2 -3000000000.0
 x1 obj 275000.0
 x1 r0 -60000000.0
 x1 r2 6000000000.0
 x2 obj -100000.0
 x2 r0 3.0
 x2 r1 1000.0
 x2 r2 2.0
RHS
BOUNDS
 MI bnd x0
 UP bnd x0 0.0
 FR bnd x1
 FR bnd x2
QUADOBJ
 x0 x0 900.0
 x1 x0 -1800.0
 x1 x1 3600.0
 x2 x2 3e-05
ENDATA
