NAME fixedsides
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 G r2
 L r3
 G r4
COLUMNS
 x0 obj 1.0
 x0 r3 0.5
 x1 obj -1.0
 x1 r0 5000000.0
 x1 r1 2.0
 x1 r2 1.0
 x1 r3 -2000000000.0
 x1 r4 -3000000000.0
 x2 obj 1.0
 x2 r4 -1.0
 x3 obj -4.0
 x3 r1 2.0
 x3 r2 1.0
 x3 r3 2.25
 x3 r4 2.0
 x4 obj -3.0
 x4 r1 0.5
 x4 r4 -1.5
 x5 obj 2.0
RHS
 rhs r0 12500000.25
 rhs r1 1.5
 rhs r2 2.0
 rhs r3 -5000000010.25
 rhs r4 -7500000011.110111
RANGES
 rng r1 3.0
 rng r2 2.0
BOUNDS
 FX bnd x0 1.0
 FX bnd x1 2.5
 LO bnd x2 3.0
 LO bnd x3 -5.0
 LO bnd x4 -3.0
 FR bnd x5
ENDATA
