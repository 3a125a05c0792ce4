NAME TWINROWS
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 E r1
 L r2
 E r3
 G r4
 E r5
 L r6
COLUMNS
 x0 obj -1
 x0 r0 -4000000000
 x0 r1 -3
 x0 r2 -3000000000
 x0 r3 -4
 x0 r5 4
 x1 obj -1
 x2 obj -1
 x2 r0 4000000000
 x2 r3 4
 x2 r4 3
 x2 r5 -3
 x3 obj -1
 x3 r4 2
 x4 obj -1
 x4 r0 1000000000
 x4 r1 3
 x4 r2 3000000000
 x4 r3 1
 x5 obj -1
 x5 r1 -1
 x5 r2 -1000000000
 x5 r6 -2
 x6 obj -1
 x6 r1 -2
 x6 r2 -2000000000
 x6 r5 -1
 x7 obj -1
 x8 obj -1
 x8 r1 2
 x8 r2 2000000000
 x8 r4 -3
 x8 r6 -1
 x9 obj -1
 x9 r4 4
 x9 r5 -2
 x10 obj -1
 x10 r0 1000000000
 x10 r1 1
 x10 r2 1000000000
 x10 r3 1
 x10 r4 4
 x10 r5 1
RHS
 rhs r0 0
 rhs r1 4
 rhs r2 4000000000
 rhs r3 0
 rhs r4 4
 rhs r5 -6
 rhs r6 2
 rhs obj 2.5
RANGES
 rng r5 1
BOUNDS
 LO bnd x0 -2
 UP bnd x0 0
 LO bnd x1 0
 UP bnd x1 3
 FR bnd x2
 LO bnd x3 -1
 UP bnd x3 1
 MI bnd x4
 FR bnd x6
 FX bnd x7 -3
 FR bnd x8
 LO bnd x9 -2
 PL bnd x9
 LO bnd x10 -1
 PL bnd x10
ENDATA
