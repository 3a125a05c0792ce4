NAME campaign
ROWS
 N obj
 G r0
 E r1
 G r2
 G r3
 L r4
COLUMNS
 x0 obj 2.0
 x0 r1 1.5e-10
 x0 r2 0.5
 x0 r3 0.5
 x0 r4 1.0
 x1 obj -1.0
 x1 r0 -2.0
 x1 r2 5e-10
 x1 r3 -2.0
 x1 r4 -4.0
 x2 obj 1.0
 x2 r0 1e-12
 x2 r2 1.0
 x2 r3 1.0
 x2 r4 2.0
RHS
 rhs r0 -11.0
 rhs r1 -1.0
 rhs r2 -12.0
 rhs r3 -12.0
 rhs r4 -24.0
BOUNDS
 FR bnd x0
 MI bnd x1
 UP bnd x1 5.0
 LO bnd x2 -1.0
 UP bnd x2 0.0
ENDATA
