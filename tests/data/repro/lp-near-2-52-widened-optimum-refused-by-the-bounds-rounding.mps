NAME near252w
OBJSENSE
  MIN
ROWS
 N obj
 L r0
 G r1
 G r2
 G r3
 G r4
 G r5
COLUMNS
 x0 obj 7.5625
 x0 r0 -2.25
 x0 r1 0.5
 x0 r2 2.5
 x0 r5 -0.75
 x1 obj -1.125
 x1 r2 -2.5
 x1 r4 2.5
 x1 r5 -2.25
 x2 obj 1.9375
 x2 r0 -0.25
 x2 r1 1.0
 x2 r2 1.0
 x2 r3 -1.0
 x2 r4 -1.5
 x2 r5 -2.0
 x3 obj -0.625
 x3 r2 -1.0
 x3 r3 -0.5
 x3 r4 -3.0
 x3 r5 2.5
RHS
 rhs r0 -1125899906842622.8
 rhs r1 4503599627370489.0
 rhs r2 -4.125
 rhs r3 -6755399441055736.0
 rhs r4 -2.026619832316722e+16
 rhs r5 2251799813685260.0
RANGES
 rng r2 1.5
 rng r3 2.25
 rng r4 1.25
 rng r5 1.5
BOUNDS
 LO bnd x0 0.25
 UP bnd x0 3.0
 FX bnd x1 -0.5
 LO bnd x2 4503599627369465.0
 UP bnd x2 4503599627370489.0
 LO bnd x3 4503599627370495.0
 UP bnd x3 4503599627370751.0
ENDATA
