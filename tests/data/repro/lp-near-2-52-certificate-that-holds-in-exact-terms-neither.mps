NAME lpfeas2colb
ROWS
 N obj
 E r0
 G r1
 G r2
 G r3
COLUMNS
 x0 obj 0.0
 x0 r0 -2.0
 x0 r1 -3.0
 x0 r3 -3.0
 x1 obj -1.75
 x1 r0 -0.75
 x1 r1 2.0
 x1 r2 1.0
RHS
 rhs r0 -9007199254738903.0
 rhs r1 -1.3510798882108356e+16
 rhs r2 -2.0
 rhs r3 -1.351079888210836e+16
RANGES
 rng r1 2.25
 rng r3 0.5
BOUNDS
 LO bnd x0 4503599627369452.0
 UP bnd x0 4503599627369454.0
 FR bnd x1
ENDATA
