NAME lpfeas2col
ROWS
 N obj
 E r0
 E r1
 L r2
 L r3
COLUMNS
    x0 obj 0.0
    x0 r0 -1.0
    x0 r1 -1.5
    x0 r2 -1.0
    x0 r3 1.0
    x1 obj 1.0
    x1 r0 -1.0
    x1 r1 -0.75
    x1 r2 -1.0
    x1 r3 1.0
RHS
    rhs r0 -4503599627374289.0
    rhs r1 -5066549580796000.0
    rhs r2 -4503599627374286.0
    rhs r3 4503599627374289.0
BOUNDS
 LO bnd x0 2251799813687044.0
 UP bnd x0 2251799813687047.0
 LO bnd x1 2251799813687243.0
 UP bnd x1 2251799813687245.0
ENDATA
