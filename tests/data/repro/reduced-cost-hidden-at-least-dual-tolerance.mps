NAME EDGE
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
COLUMNS
 x0 obj 0
 x0 r0 3.5
 x0 r1 700000000000
 x1 obj 0
 x1 r0 -1000
 x1 r1 -699999999999
 x2 obj 4
 x2 r0 -1000000
RHS
 rhs r0 -1122870.59
 rhs r1 2369499999997.375
BOUNDS
 LO bnd x0 0.01
 UP bnd x0 2.51
 LO bnd x1 -2.25
 UP bnd x1 -1.75
 LO bnd x2 0.75
 UP bnd x2 1.25
ENDATA
