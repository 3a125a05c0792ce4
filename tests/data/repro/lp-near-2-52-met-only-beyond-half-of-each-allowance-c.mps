NAME n252
ROWS
 N obj
 G r0
 G r1
 L r2
 L r3
COLUMNS
 x0 obj -1.5
 x0 r0 -2.5
 x0 r1 1.0
 x0 r2 -1.25
 x0 r3 -2.0
 x1 obj -0.125
 x1 r0 3.75
 x1 r2 -2.0
 x1 r3 2.5
 x2 obj 3.75
 x2 r0 -2.0
 x2 r1 -1.0
 x2 r2 -0.25
 x2 r3 -1.0
 x3 obj 2.625
 x3 r0 -2.5
 x3 r1 1.0
 x3 r2 -1.5
 x3 r3 -2.0
RHS
 rhs r0 -5629499534205713.0
 rhs r1 9007199254736910.0
 rhs r2 -2.026619832316073e+16
 rhs r3 -6755399441049468.0
BOUNDS
 LO bnd x0 9007199254736942.0
 UP bnd x0 9007199254736943.0
 LO bnd x1 4503599627369524.0
 UP bnd x1 4503599627370548.0
 LO bnd x2 0.25
 UP bnd x2 2.5
 LO bnd x3 0.75
 UP bnd x3 2.5
ENDATA
