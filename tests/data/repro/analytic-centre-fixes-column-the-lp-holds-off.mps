NAME c
OBJSENSE
    MAX
ROWS
 N obj
 E e
 L r
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 0
 x0 e 30000000004.0
 x0 r -878000000116.0667
 x1 obj 0
 x1 e 50000000005.0
 x1 r -1463333333479.6667
 x2 obj 0
 x2 e 29999999997.0
 x2 r -877999999913.2
 x3 obj 1
 x3 r 1.0
 M1 'MARKER' 'INTEND'
RHS
 rhs e -16.0
 rhs r 468.26708984375
BOUNDS
 LO bnd x0 -3
 UP bnd x0 3
 LO bnd x1 -3
 UP bnd x1 3
 LO bnd x2 -3
 UP bnd x2 3
 LO bnd x3 0
 UP bnd x3 1
ENDATA
