NAME lp-near-2-52-met-only-with-columns-moved-off-their-bounds-within-the-tolerance
ROWS
 N obj
 G r0
 L r1
 G r2
 G r3
COLUMNS
    x0 obj 0.0
    x0 r0 -1.0
    x1 obj 1.0
    x1 r1 2.0
    x1 r2 1.0
    x1 r3 2.0
    x2 obj -1.0
    x2 r0 -0.75
    x2 r2 3.0
RHS
    rhs r0 -7881299347901643.0
    rhs r1 9007199254743532.0
    rhs r2 1.8014398509488856e+16
    rhs r3 9007199254743530.0
BOUNDS
 LO bnd x0 4503599627372372.0
 UP bnd x0 4503599627372377.0
 LO bnd x1 4503599627371765.0
 UP bnd x1 4503599628371765.0
 LO bnd x2 4503599627372353.0
 UP bnd x2 4503599627372354.0
ENDATA
