NAME lp
ROWS
 N obj
 G r0
 G r1
 G r2
COLUMNS
 x0 obj 4.375
 x0 r2 15000000000.0
 x1 obj 4.375
 x1 r2 25000000000.0
 x2 obj 0.0
 x3 obj -0.4375
 x3 r0 15000000000.0
 x3 r2 -17500000000.0
 x4 obj 0.75
 x5 obj 0.0
 x6 obj 0.0
 x7 obj 1.75
 x8 obj -1.5625
 x8 r2 -17500000000.0
 x9 obj 0.0
 x10 obj -1.5
 x10 r0 10000000000.0
 x10 r1 -6000000000.0
 x11 obj -2.0
 x12 obj -2.5
 x12 r0 2500000000.0
 x12 r1 -5250000000.0
 x13 obj 2.375
 x13 r0 15000000000.0
 x14 obj -3.0
 x14 r0 45000000000.0
RHS
 rhs r0 -39375000000.0
 rhs r1 -24937500000.0
 rhs r2 -52500000000.0
RANGES
 rng r2 7500000000.0
BOUNDS
 LO bnd x0 -0.25
 UP bnd x0 2.75
 FR bnd x1
 LO bnd x2 -1.75
 UP bnd x2 0.75
 FX bnd x3 -2.5
 LO bnd x4 1.5
 LO bnd x5 -0.75
 UP bnd x5 1.5
 LO bnd x6 -0.5
 UP bnd x6 2.5
 LO bnd x7 1.0
 UP bnd x7 4.0
 LO bnd x8 1.0
 UP bnd x8 2.75
 LO bnd x9 2.25
 UP bnd x9 3.5
 LO bnd x10 1.75
 UP bnd x10 3.25
 MI bnd x11
 UP bnd x11 0.0
 MI bnd x12
 UP bnd x12 2.75
 LO bnd x13 -1.75
ENDATA
