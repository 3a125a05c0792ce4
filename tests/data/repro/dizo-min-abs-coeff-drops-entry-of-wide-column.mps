NAME wide
OBJSENSE
    MAX
ROWS
 N obj
 L r0
COLUMNS
 x obj 1.0
 x r0 1.0
 y obj -0.00005
 y r0 -0.0001
RHS
BOUNDS
 UP bnd x 10.0
 UP bnd y 10000.0
ENDATA
