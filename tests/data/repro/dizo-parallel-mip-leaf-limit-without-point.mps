NAME dizo-pmip-leaf-limit
ROWS
 N obj
 E r0
COLUMNS
 x0 obj 2278
 x0 r0 2277
 x1 obj 6388
 x1 r0 6387
 x2 obj 1552
 x2 r0 1550
 x3 obj 7314
 x3 r0 7312
 x4 obj 3036
 x4 r0 3039
 x5 obj 4421
 x5 r0 4420
 x6 obj 8872
 x6 r0 8869
 x7 obj 8604
 x7 r0 8601
 x8 obj 4
 x8 r0 6341
 x9 obj 9500
 x9 r0 9501
 x10 obj 35
 x10 r0 8392
 x11 obj 49
 x11 r0 9644
 x12 obj 24
 x12 r0 2848
 x13 obj 6798
 x13 r0 6801
 x14 obj 8186
 x14 r0 8183
 x15 obj 4490
 x15 r0 4492
 x16 obj 6
 x16 r0 5731
 x17 obj 47
 x17 r0 6131
 x18 obj 3152
 x18 r0 3149
 x19 obj 5022
 x19 r0 5025
RHS
 rhs r0 60565
BOUNDS
 BV bnd x0
 BV bnd x1
 BV bnd x2
 BV bnd x3
 BV bnd x4
 BV bnd x5
 BV bnd x6
 BV bnd x7
 BV bnd x8
 BV bnd x9
 BV bnd x10
 BV bnd x11
 BV bnd x12
 BV bnd x13
 BV bnd x14
 BV bnd x15
 BV bnd x16
 BV bnd x17
 BV bnd x18
 BV bnd x19
ENDATA
