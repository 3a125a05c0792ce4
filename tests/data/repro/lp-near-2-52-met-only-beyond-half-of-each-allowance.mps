NAME n252
ROWS
 N obj
 E r0
 G r1
 L r2
 E r3
 L r4
 L r5
COLUMNS
 x0 obj 0.375
 x0 r0 -3.75
 x0 r2 0.5
 x0 r5 2.0
 x1 obj 0.0
 x1 r0 2.0
 x1 r2 -3.0
 x1 r3 -1.5
 x1 r4 -0.5
 x2 obj -2.375
 x2 r0 -0.75
 x2 r1 3.0
 x2 r2 3.0
 x2 r3 1.5
 x2 r4 0.5
 x2 r5 1.25
 x3 obj 0.0
 x3 r0 1.0
 x3 r2 -2.5
 x3 r3 2.0
 x3 r4 3.0
 x3 r5 -0.25
RHS
 rhs r0 1.3510798882112278e+16
 rhs r1 10.75
 rhs r2 -2.4769797950539224e+16
 rhs r3 2251799813685499.0
 rhs r4 1.1258999068427032e+16
 rhs r5 -1125899906842689.5
BOUNDS
 LO bnd x0 1.25
 UP bnd x0 4.0
 LO bnd x1 4503599627370746.0
 UP bnd x1 4503599627370746.0
 LO bnd x2 -0.25
 UP bnd x2 3.75
 LO bnd x3 4503599627370738.0
 UP bnd x3 4503599627370994.0
ENDATA
