NAME QP
ROWS
 N obj
 G r0
 E r1
 L r2
 E r3
 G r4
COLUMNS
 x0 obj 1700000
 x0 r0 -4
 x0 r4 2
 x1 obj 4729999
 x1 r0 -3
 x1 r1 1
 x1 r3 -1
 x1 r4 -3
 x2 obj 0
 x2 r0 1
 x3 obj 3497497
 x3 r4 1
 x4 obj 0
 x5 obj 6
 x5 r0 4
 x5 r1 -3
 x6 obj -2715000
 x6 r0 2
 x6 r2 1
 x7 obj -2905008
 x7 r1 4
 x7 r2 1
 x8 obj 684996
 x8 r0 -3
 x9 obj 1315000
 x9 r0 4
 x9 r1 -1
 x9 r2 -1
 x9 r3 1
 x10 obj 10
 x10 r0 3
 x10 r3 -3
 x10 r4 3
 x11 obj 1807497
 x11 r0 2
 x11 r3 4
RHS
 rhs r0 -5999999999
 rhs r1 3675e-2
 rhs r2 11
 rhs r3 60000000005e-1
 rhs r4 -59999999865e-1
BOUNDS
 FR bnd x0
 LO bnd x1 -16
 UP bnd x1 -7
 LO bnd x2 -975e-2
 UP bnd x2 325e-2
 FX bnd x3 25e-1
 LO bnd x4 -1000000000
 LO bnd x5 -1175e-2
 LO bnd x6 -225e-2
 UP bnd x6 675e-2
 FR bnd x7
 FX bnd x8 25e-2
 FR bnd x9
 LO bnd x10 -2000000000
 LO bnd x11 -15e-1
 UP bnd x11 65e-1
QUADOBJ
 x0 x0 460000
 x1 x0 10000
 x1 x1 600000
 x3 x0 200000
 x3 x1 240000
 x3 x3 430000
 x6 x0 -110000
 x6 x1 -180000
 x6 x3 -180000
 x6 x6 560000
 x7 x0 -30000
 x7 x1 -100000
 x7 x3 -290000
 x7 x6 -60000
 x7 x7 530000
 x8 x0 -100000
 x8 x1 220000
 x8 x3 60000
 x8 x6 -80000
 x8 x7 10000
 x8 x8 630000
 x9 x0 10000
 x9 x1 40000
 x9 x3 -30000
 x9 x6 30000
 x9 x8 -270000
 x9 x9 530000
 x11 x0 10000
 x11 x1 40000
 x11 x3 40000
 x11 x6 -240000
 x11 x7 40000
 x11 x8 -150000
 x11 x9 450000
 x11 x11 600000
ENDATA
