NAME e6
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 G r5
 G r6
 G r7
 G r8
 G r9
 G r10
 G r11
 G r12
 G r13
 G r14
 G r15
 G r16
 G r17
 G r18
 G r19
 G r20
 G r21
 G r22
 G r23
COLUMNS
 x0 obj 1
 x0 r0 1
 x1 obj 1
 x1 r1 1
 x2 obj 1
 x2 r2 1
 x3 obj 1
 x3 r3 1
 x4 obj 1
 x4 r4 1
 x5 obj 1
 x5 r5 1
 x6 obj 1
 x6 r6 1
 x7 obj 1
 x7 r7 1
 x8 obj 1
 x8 r8 1
 x9 obj 1
 x9 r9 1
 x10 obj 1
 x10 r10 1
 x11 obj 1
 x11 r11 1
 x12 obj 1
 x12 r12 1
 x13 obj 1
 x13 r13 1
 x14 obj 1
 x14 r14 1
 x15 obj 1
 x15 r15 1
 x16 obj 1
 x16 r16 1
 x17 obj 1
 x17 r17 1
 x18 obj 1
 x18 r18 1
 x19 obj 1
 x19 r19 1
 x20 obj 1
 x20 r20 1
 x21 obj 1
 x21 r21 1
 x22 obj 1
 x22 r22 1
 x23 obj 1
 x23 r23 1
RHS
 rhs r0 200000
 rhs r1 200000
 rhs r2 200000
 rhs r3 200000
 rhs r4 200000
 rhs r5 200000
 rhs r6 200000
 rhs r7 200000
 rhs r8 200000
 rhs r9 200000
 rhs r10 200000
 rhs r11 200000
 rhs r12 200000
 rhs r13 200000
 rhs r14 200000
 rhs r15 200000
 rhs r16 200000
 rhs r17 200000
 rhs r18 200000
 rhs r19 200000
 rhs r20 200000
 rhs r21 200000
 rhs r22 200000
 rhs r23 200000
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e30
 LO bnd x1 1
 SC bnd x1 1e30
 LO bnd x2 1
 SC bnd x2 1e30
 LO bnd x3 1
 SC bnd x3 1e30
 LO bnd x4 1
 SC bnd x4 1e30
 LO bnd x5 1
 SC bnd x5 1e30
 LO bnd x6 1
 SC bnd x6 1e30
 LO bnd x7 1
 SC bnd x7 1e30
 LO bnd x8 1
 SC bnd x8 1e30
 LO bnd x9 1
 SC bnd x9 1e30
 LO bnd x10 1
 SC bnd x10 1e30
 LO bnd x11 1
 SC bnd x11 1e30
 LO bnd x12 1
 SC bnd x12 1e30
 LO bnd x13 1
 SC bnd x13 1e30
 LO bnd x14 1
 SC bnd x14 1e30
 LO bnd x15 1
 SC bnd x15 1e30
 LO bnd x16 1
 SC bnd x16 1e30
 LO bnd x17 1
 SC bnd x17 1e30
 LO bnd x18 1
 SC bnd x18 1e30
 LO bnd x19 1
 SC bnd x19 1e30
 LO bnd x20 1
 SC bnd x20 1e30
 LO bnd x21 1
 SC bnd x21 1e30
 LO bnd x22 1
 SC bnd x22 1e30
 LO bnd x23 1
 SC bnd x23 1e30
ENDATA
