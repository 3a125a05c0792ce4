NAME n252
ROWS
 N obj
 L r0
 L r1
 L r2
 G r3
COLUMNS
 x0 obj -3.375
 x0 r0 -1.5
 x0 r1 -3.75
 x0 r2 0.5
 x0 r3 -0.25
 x1 obj -2.625
 x1 r0 -0.5
 x1 r1 3.75
 x2 obj 2.0
 x2 r0 -1.0
 x2 r1 0.25
 x2 r3 -3.75
 x3 obj 1.375
 x3 r0 -0.5
 x3 r1 -3.75
 x3 r2 -0.5
 x3 r3 -1.0
 x4 obj -0.125
 x4 r0 -2.0
 x4 r1 -1.25
 x4 r2 3.0
 x4 r3 2.5
RHS
 rhs r0 -1.8014398509477982e+16
 rhs r1 -3377699720528976.5
 rhs r2 1.3510798882111658e+16
 rhs r3 -2.2517998136836904e+16
RANGES
 rng r3 0.5
BOUNDS
 FR bnd x0
 LO bnd x1 0.75
 UP bnd x1 2.5
 LO bnd x2 9007199254736879.0
 UP bnd x2 9007199254736881.0
 LO bnd x3 -0.25
 UP bnd x3 2.75
 LO bnd x4 4503599627370548.0
 UP bnd x4 4503599627370564.0
ENDATA
