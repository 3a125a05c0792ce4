NAME pmiprootint
OBJSENSE
    MAX
ROWS
 N obj
 E r0
COLUMNS
 x0 obj -5
 x0 r0 2
 x1 obj -5
 x2 obj 5
 x2 r0 99999999
 x3 obj 2
 x3 r0 -1
RHS
 rhs r0 -99999995.000001
 rhs obj -3
BOUNDS
 LI bnd x0 1
 UI bnd x0 4
 LI bnd x1 1
 UI bnd x1 3
 LI bnd x2 -2
 UI bnd x2 1
 LI bnd x3 0
 UI bnd x3 2
ENDATA
