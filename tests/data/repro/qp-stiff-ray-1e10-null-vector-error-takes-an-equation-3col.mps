NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 E r0
 G r1
 E r2
 G r3
COLUMNS
 x0 obj 17500.0
 x0 r0 -1.25
 x0 r1 1.25
 x0 r2 2.5
 x0 r3 2.25
 x1 obj -30000.0
 x1 r0 -2.5
 x1 r1 3.0
 x1 r2 1.0
 x1 r3 -0.25
 x2 obj -33884.0
 x2 r0 1.25
 x2 r1 1000000.0
 x2 r2 -2.5
 x2 r3 2.75
RHS
 rhs r0 4.21875
 rhs r1 -1375009.125
 rhs r2 -2.9375
 rhs r3 -7.9375
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
QUADOBJ
 x0 x0 11123077161.0
 x1 x0 -5561538585.0
 x1 x1 2780769299.0
 x2 x0 -11123077161.0
 x2 x1 5561538585.0
 x2 x2 11123077161.0
ENDATA
