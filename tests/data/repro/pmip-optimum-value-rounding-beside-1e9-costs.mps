NAME a81c
ROWS
 N obj
 E r0
 E r1
COLUMNS
 x0 obj -1000000000
 x0 r0 17
 x0 r1 9
 x1 obj -0.001
 x1 r0 7
 x1 r1 19
 x2 obj 1000000000
 x2 r0 21
 x2 r1 9
 x3 obj 2000000000
 x3 r0 10
 x3 r1 11
 x4 obj -1000000000
 x4 r0 4
 x4 r1 22
 x5 obj -0.001
 x5 r0 9
 x5 r1 11
 x6 obj 1000000000
 x6 r0 13
 x6 r1 7
 x7 obj 1000000000
 x7 r0 23
 x7 r1 25
 x8 obj 2000000000
 x8 r0 13
 x8 r1 8
 x9 obj -0.003
 x9 r0 20
 x9 r1 24
 x10 obj -0.001
 x10 r0 17
 x10 r1 18
 x11 obj 0.002
 x11 r0 24
 x11 r1 14
 x12 obj 0.002
 x12 r0 22
 x12 r1 2
 x13 obj -0.003
 x13 r0 3
 x13 r1 9
 x14 obj -0.003
 x14 r0 15
 x14 r1 21
 x15 obj 2000000000
 x15 r0 14
 x15 r1 3
 x16 obj -0.001
 x16 r0 10
 x16 r1 2
 x17 obj 0.002
 x17 r0 25
 x17 r1 15
 x18 obj -0.001
 x18 r0 3
 x18 r1 17
 x19 obj 1000000000
 x19 r0 14
 x19 r1 13
 x20 obj 1000000000
 x20 r0 22
 x20 r1 12
 x21 obj 2000000000
 x21 r0 8
 x21 r1 15
RHS
 rhs r0 182
 rhs r1 200
 rhs obj -0.001
BOUNDS
 LI bnd x0 0
 UI bnd x0 2
 BV bnd x1
 BV bnd x2
 BV bnd x3
 BV bnd x4
 LI bnd x5 0
 UI bnd x5 2
 BV bnd x6
 BV bnd x7
 BV bnd x8
 BV bnd x9
 BV bnd x10
 BV bnd x11
 LI bnd x12 0
 UI bnd x12 3
 BV bnd x13
 BV bnd x14
 BV bnd x15
 BV bnd x16
 BV bnd x17
 LI bnd x18 0
 UI bnd x18 3
 BV bnd x19
 LI bnd x20 0
 UI bnd x20 2
 BV bnd x21
ENDATA
