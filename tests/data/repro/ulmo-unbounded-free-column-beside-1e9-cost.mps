NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 G r1
 G r2
 L r3
 L r4
 G r5
COLUMNS
 x0 obj 0
 x0 r0 2
 x0 r1 1
 x0 r2 6
 x0 r3 -999999997
 x1 obj -1000000000
 x1 r0 3
 x1 r3 2
 x1 r4 1
 x1 r5 0.00001
 x2 obj -3
 x2 r0 1
 x2 r3 999999999
RHS
 rhs r0 17.000002
 rhs r1 1.999996
 rhs r2 11.9999995
 rhs r3 -999999986.999998
 rhs r4 4.0000036
 rhs r5 0.00004
 rhs obj -1000000000
RANGES
 rng r2 0.5
BOUNDS
 LO bnd x0 0
 UP bnd x0 2
 LO bnd x1 0
 UP bnd x1 4
 FR bnd x2
ENDATA
