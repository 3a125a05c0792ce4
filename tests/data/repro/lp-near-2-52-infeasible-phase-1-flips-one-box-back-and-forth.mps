NAME n252
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 L r4
 G r5
COLUMNS
 x0 obj -5.0
 x0 r0 -3.75
 x0 r1 0.75
 x0 r2 2.5
 x0 r5 1.5
 x1 obj -0.75
 x1 r0 1.0
 x1 r1 3.75
 x1 r2 -0.5
 x1 r3 -2.0
 x1 r4 1.0
 x1 r5 -1.25
 x2 obj 4.375
 x2 r0 -1.25
 x2 r2 1.0
 x2 r3 -3.0
 x3 obj -0.25
 x3 r0 -3.75
 x3 r4 -1.5
 x4 obj -4.75
 x4 r0 -2.0
 x4 r1 3.0
 x4 r2 -2.5
 x4 r3 1.5
 x4 r4 -2.0
 x4 r5 1.0
RHS
 rhs r0 -3.377699720526428e+16
 rhs r1 21.8125
 rhs r2 66.25
 rhs r3 -35.875
 rhs r4 -1.3510798882105708e+16
 rhs r5 3.1875
RANGES
 rng r1 2.25
 rng r2 0.5
 rng r3 0.5
 rng r5 1.25
BOUNDS
 FR bnd x0
 FR bnd x1
 LO bnd x2 1.5
 UP bnd x2 3.0
 LO bnd x3 9007199254736953.0
 UP bnd x3 9007199254737977.0
 LO bnd x4 -0.75
 UP bnd x4 2.5
ENDATA
