NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 G r0
COLUMNS
 x0 obj -0.003
 x1 obj -2.0
 x1 r0 0.01
 x2 obj 4000.0
 x2 r0 30.0
 x3 obj -0.01
 x3 r0 -0.0003
 x4 obj 40.0
 x4 r0 -0.2
RHS
RANGES
 rng r0 0.06
BOUNDS
 LO bnd x0 4000.0
 LO bnd x1 -5.0
 UP bnd x1 2.0
 FX bnd x2 -0.001
 LO bnd x3 -200.0
 FR bnd x4
ENDATA
