NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 L r1
 G r2
 G r3
 G r4
 G r5
 G r6
COLUMNS
 x0 obj -3.0
 x0 r0 -1.5
 x0 r1 3.0
 x0 r2 1.0
 x0 r4 1.0
 x0 r5 -1.5
 x0 r6 1.0
 x1 obj -2.0
 x1 r3 -1.0
 x1 r4 1.0
 x1 r5 2.25
RHS
 rhs r0 2.5
 rhs r1 -7.0
 rhs r2 -3.0
 rhs r3 -3.0
 rhs r5 8.25
 rhs r6 -6.0
RANGES
 rng r3 2.0
 rng r4 2.0
 rng r6 6.0
BOUNDS
 LO bnd x0 -4.0
 UP bnd x0 -1.0
 FR bnd x1
ENDATA
