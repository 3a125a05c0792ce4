NAME campaign
ROWS
 N obj
 L r0
 L r1
 G r2
 G r3
 L r4
COLUMNS
 x0 obj 2000.0
 x0 r3 10.0
 x0 r4 100.0
 x1 obj -0.02
 x1 r0 0.004
 x1 r1 4e-05
 x1 r2 -0.00015
 x2 obj -2000.0
 x2 r1 -1.0
 x2 r2 10.0
 x3 obj -0.003
 x3 r1 -1.5e-06
 x4 obj -0.01
 x4 r1 -3e-05
 x5 obj -0.02
 x5 r2 0.0002
 x6 obj -0.01
 x6 r0 -0.0030000000000000005
 x6 r1 -1e-05
 x7 obj 1.0
 x7 r0 -0.15000000000000002
 x7 r1 0.0005
 x8 obj -30.0
 x8 r0 2.0
 x8 r1 0.01
RHS
 rhs r0 1.6
 rhs r1 0.012
 rhs r2 -0.06
 rhs r3 0.06
 rhs r4 0.5
BOUNDS
 FR bnd x0
 FR bnd x1
 FR bnd x2
 FR bnd x3
 LO bnd x4 -200.0
 UP bnd x4 200.0
 LO bnd x5 -300.0
 FX bnd x6 300.0
 LO bnd x7 -1.0
 FR bnd x8
ENDATA
