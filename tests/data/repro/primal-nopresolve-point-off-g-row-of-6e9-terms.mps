NAME          primal-nopresolve-point-off-g-row
ROWS
 N  obj
 E  r0
 E  r1
 G  r2
 L  r3
 L  r4
COLUMNS
    x0  obj  -6.0
    x0  r0  700000000.0
    x0  r1  6000000000.0
    x0  r2  75430000.0
    x1  r1  -400000000000.0
    x1  r2  8827000000.0
    x1  r4  9000000.0
    x2  obj  7.0
    x2  r0  -400000.0
    x2  r1  -1400000.0
    x2  r4  -400000000.0
    x3  obj  -2.0
    x3  r2  -4596000000.0
    x3  r3  500.0
    x3  r4  80000000000.0
    x4  obj  -1.0
    x4  r0  50000000.0
    x4  r2  -70000000.0
    x4  r3  0.9
    x4  r4  32900000000.0
RHS
    rhs  r0  1841772000.0000002
    rhs  r1  148197452000.0
    rhs  r2  2183051000.0
    rhs  r3  -525.855
    rhs  r4  -35985970000.0
BOUNDS
 LO bnd x0 2.374
 UP bnd x0 2.874
 LO bnd x1 -2.255
 UP bnd x1 -0.2549999999999999
 LO bnd x2 0.0
 PL bnd x2
 LO bnd x3 -4.302
 UP bnd x3 -0.6869999999999994
 LO bnd x4 -3.0
 UP bnd x4 2.0
ENDATA
