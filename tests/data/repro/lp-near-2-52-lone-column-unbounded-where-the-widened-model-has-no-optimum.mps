NAME lp-near-2-52-lone-column-unbounded-where-the-widened-model-has-no-optimum
ROWS
 N obj
 E r0
 G r1
 G r2
 E r3
COLUMNS
    x0 obj -1.0
    x0 r0 -1.5
    x0 r1 3.0
    x0 r3 -0.75
    x1 obj 1.0
    x1 r0 -1.5
    x1 r2 3.0
    x2 obj 1.0
RHS
    rhs r0 -1.3510798882114328e+16
    rhs r1 1.351079888211156e+16
    rhs r2 1.3510798882117094e+16
    rhs r3 -3377699720527891.0
BOUNDS
 LO bnd x0 4503599627370520.0
 UP bnd x0 4503599627370522.0
 LO bnd x1 4503599627372364.0
 UP bnd x1 4503599627372366.0
 FR bnd x2
ENDATA
