NAME planted
OBJSENSE
  MIN
ROWS
 N obj
 G r0
 G r1
 G r2
 L r3
 L r4
COLUMNS
 x0 obj 6250000.0
 x0 r1 -2.75
 x1 obj -5000016.0
 x1 r0 3.0
 x1 r2 4.75
 x1 r4 3000000003.0
 x2 obj 1250000.0
 x2 r2 -3.0
 x2 r4 -1.5
 x3 obj 2500000.0
 x3 r0 -3.0
 x3 r2 1.25
 x3 r3 -1000000000.0
 x3 r4 -3000000000.0
 x4 obj 32500000.0
 x4 r1 -1.0
 x4 r2 2.5
 x5 obj 30000000.0
 x6 obj -25000000.0
 x6 r4 -30000000.0
 x7 obj -6250000.0
 x7 r0 -0.5
 x7 r4 -3000000.0
RHS
 rhs r0 -1.8125
 rhs r1 -4.0625
 rhs r2 8.4375
 rhs r3 -1250000000.0
 rhs r4 688875007.0625
RANGES
 rng r0 2.25
 rng r2 2.5
BOUNDS
 FX bnd x0 1.75
 FR bnd x1
 FR bnd x2
 FR bnd x3
 FR bnd x4
 LO bnd x5 -1.375
 UP bnd x5 1.125
 MI bnd x6
 UP bnd x6 2.625
 LO bnd x7 1.625
 UP bnd x7 3.375
QUADOBJ
 x5 x5 40000000.0
ENDATA
