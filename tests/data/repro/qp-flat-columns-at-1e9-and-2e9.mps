NAME QP
ROWS
 N obj
 G r0
 G r1
 E r2
 L r3
 L r4
COLUMNS
 x0 obj 7e-2
 x0 r0 1
 x0 r2 -3
 x0 r3 -1
 x0 r4 2
 x1 obj 87219e-2
 x1 r0 -2
 x1 r1 4
 x1 r2 -3
 x1 r3 2
 x1 r4 -3
 x2 obj -770
 x2 r0 -1
 x2 r2 4
 x2 r3 4
 x2 r4 -1
 x3 obj -2e-1
 x3 r0 -3
 x3 r1 -1
 x3 r3 -1
 x3 r4 2
 x4 obj -107421e-2
 x4 r2 3
 x4 r4 -4
 x5 obj 7e-2
 x5 r0 1
 x5 r2 -1
 x5 r3 -3
 x6 obj 30859e-2
 x6 r0 2
 x6 r2 -1
 x7 obj 71956e-2
 x7 r0 4
 x7 r1 1
 x7 r4 -3
 x8 obj 123319e-2
 x8 r0 -1
 x8 r1 2
 x8 r3 -3
 x9 obj 0
 x9 r0 4
 x9 r3 2
 x9 r4 4
 x10 obj 33e-2
 x10 r0 3
 x10 r1 -3
 x10 r4 -4
 x11 obj 28325e-2
 x11 r0 3
 x11 r1 -1
 x11 r3 -3
 x11 r4 3
 x12 obj 7e-2
 x12 r0 2
 x12 r1 3
 x12 r3 -2
 x13 obj 99287e-2
 x13 r0 -4
 x13 r2 -4
 x13 r3 3
 x13 r4 -2
 x14 obj 16e-2
 x14 r0 1
 x14 r3 1
 x14 r4 -3
 x15 obj 64533e-2
 x15 r0 -4
 x15 r1 3
 x15 r2 -3
 x15 r4 4
 x16 obj -12428e-2
 x16 r0 1
 x16 r1 4
 x16 r2 2
 x17 obj -17e-2
 x17 r0 -4
 x17 r2 -2
 x17 r3 2
 x17 r4 4
 x18 obj 32e-2
 x18 r0 4
 x18 r1 1
 x18 r3 4
 x18 r4 -4
 x19 obj -62358e-2
 x19 r0 -2
 x19 r1 4
 x19 r2 -3
 x19 r3 -3
 x19 r4 -3
 x20 obj 81288e-2
 x20 r0 1
 x20 r1 3
 x20 r4 4
 x21 obj 8e-2
 x21 r0 1
 x21 r1 -2
 x21 r2 2
 x21 r4 -3
 x22 obj -1e-1
 x22 r0 2
 x22 r1 3
 x22 r3 1
 x22 r4 4
 x23 obj 3e-2
 x23 r2 -3
 x23 r4 3
 x24 obj -79324e-2
 x24 r0 -4
 x24 r2 -1
 x24 r3 -2
 x24 r4 -3
 x25 obj -9e-2
 x25 r1 2
 x25 r2 1
 x25 r3 -2
 x25 r4 1
 x26 obj -5e-2
 x26 r0 1
 x26 r1 -2
 x26 r2 1
 x26 r3 -3
 x26 r4 1
 x27 obj -48965e-2
 x27 r0 1
 x27 r1 -3
 x27 r2 -3
 x27 r3 -1
 x27 r4 -4
 x28 obj -21e-2
 x28 r0 4
 x28 r2 4
 x28 r3 1
 x28 r4 4
 x29 obj 107382e-2
 x29 r0 1
 x29 r1 2
 x29 r2 -4
 x29 r3 -3
 x29 r4 3
RHS
 rhs r0 200000000325e-2
 rhs r1 699999991525e-2
 rhs r2 -6999999911
 rhs r3 -90000000005e-1
 rhs r4 16999999894
BOUNDS
 MI bnd x0
 UP bnd x0 1000000000
 LO bnd x1 -105e-1
 UP bnd x1 35e-1
 FX bnd x2 45e-1
 MI bnd x3
 UP bnd x3 45e-1
 FX bnd x4 45e-1
 MI bnd x5
 UP bnd x5 2000000000
 MI bnd x6
 UP bnd x6 -5e-1
 LO bnd x7 -475e-2
 MI bnd x8
 UP bnd x8 -65e-1
 LO bnd x9 -5
 UP bnd x9 9
 FX bnd x10 6
 FR bnd x11
 FX bnd x12 325e-2
 LO bnd x13 -575e-2
 FR bnd x14
 FR bnd x15
 FX bnd x16 275e-2
 FX bnd x17 -6
 LO bnd x18 -1000000000
 LO bnd x19 -525e-2
 UP bnd x19 275e-2
 FR bnd x20
 LO bnd x21 -1000000000
 MI bnd x22
 UP bnd x22 2000000000
 LO bnd x23 -875e-2
 FR bnd x24
 FR bnd x25
 FR bnd x26
 LO bnd x27 -5e-1
 UP bnd x27 85e-1
 FX bnd x28 -375e-2
 MI bnd x29
 UP bnd x29 -75e-1
QUADOBJ
 x1 x1 107
 x2 x1 30
 x2 x2 162
 x4 x1 -22
 x4 x2 -3
 x4 x4 106
 x6 x1 44
 x6 x2 1
 x6 x4 33
 x6 x6 156
 x7 x1 18
 x7 x2 -40
 x7 x4 -5
 x7 x6 -15
 x7 x7 128
 x8 x1 13
 x8 x4 -28
 x8 x6 -20
 x8 x7 1
 x8 x8 115
 x11 x1 39
 x11 x2 21
 x11 x4 7
 x11 x6 17
 x11 x7 17
 x11 x8 -17
 x11 x11 139
 x13 x1 32
 x13 x2 -5
 x13 x4 -28
 x13 x6 20
 x13 x7 -9
 x13 x8 18
 x13 x11 -39
 x13 x13 112
 x15 x1 6
 x15 x2 -4
 x15 x4 4
 x15 x6 49
 x15 x7 7
 x15 x8 14
 x15 x11 32
 x15 x13 6
 x15 x15 129
 x16 x1 -5
 x16 x2 -16
 x16 x4 25
 x16 x6 11
 x16 x7 -25
 x16 x8 7
 x16 x11 -22
 x16 x13 9
 x16 x15 -12
 x16 x16 92
 x19 x1 -25
 x19 x2 11
 x19 x4 -15
 x19 x6 -37
 x19 x7 12
 x19 x8 -15
 x19 x11 -4
 x19 x13 4
 x19 x15 -3
 x19 x16 -28
 x19 x19 117
 x20 x1 -20
 x20 x2 -10
 x20 x4 -1
 x20 x6 11
 x20 x7 -26
 x20 x8 25
 x20 x11 -10
 x20 x13 15
 x20 x15 28
 x20 x16 28
 x20 x19 3
 x20 x20 131
 x24 x1 -49
 x24 x2 4
 x24 x4 8
 x24 x6 -40
 x24 x7 -23
 x24 x8 8
 x24 x11 -40
 x24 x13 1
 x24 x15 -25
 x24 x16 -17
 x24 x19 -2
 x24 x20 -43
 x24 x24 124
 x27 x1 -11
 x27 x2 -14
 x27 x4 2
 x27 x7 -3
 x27 x8 -22
 x27 x11 -13
 x27 x13 5
 x27 x15 29
 x27 x16 3
 x27 x19 43
 x27 x20 5
 x27 x24 -3
 x27 x27 117
 x29 x1 4
 x29 x2 5
 x29 x4 -28
 x29 x6 7
 x29 x7 -12
 x29 x8 16
 x29 x11 -16
 x29 x13 39
 x29 x15 6
 x29 x16 -1
 x29 x19 -34
 x29 x20 -18
 x29 x24 21
 x29 x27 -25
 x29 x29 116
ENDATA
