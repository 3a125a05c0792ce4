NAME copies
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
 z0 obj 1.5
 z0 r0 1
 x1 obj 1
 x1 r1 1
 z1 obj 1.5
 z1 r1 1
 x2 obj 1
 x2 r2 1
 z2 obj 1.5
 z2 r2 1
 x3 obj 1
 x3 r3 1
 z3 obj 1.5
 z3 r3 1
 x4 obj 1
 x4 r4 1
 z4 obj 1.5
 z4 r4 1
 x5 obj 1
 x5 r5 1
 z5 obj 1.5
 z5 r5 1
 x6 obj 1
 x6 r6 1
 z6 obj 1.5
 z6 r6 1
 x7 obj 1
 x7 r7 1
 z7 obj 1.5
 z7 r7 1
 x8 obj 1
 x8 r8 1
 z8 obj 1.5
 z8 r8 1
 x9 obj 1
 x9 r9 1
 z9 obj 1.5
 z9 r9 1
 x10 obj 1
 x10 r10 1
 z10 obj 1.5
 z10 r10 1
 x11 obj 1
 x11 r11 1
 z11 obj 1.5
 z11 r11 1
 x12 obj 1
 x12 r12 1
 z12 obj 1.5
 z12 r12 1
 x13 obj 1
 x13 r13 1
 z13 obj 1.5
 z13 r13 1
 x14 obj 1
 x14 r14 1
 z14 obj 1.5
 z14 r14 1
 x15 obj 1
 x15 r15 1
 z15 obj 1.5
 z15 r15 1
 x16 obj 1
 x16 r16 1
 z16 obj 1.5
 z16 r16 1
 x17 obj 1
 x17 r17 1
 z17 obj 1.5
 z17 r17 1
 x18 obj 1
 x18 r18 1
 z18 obj 1.5
 z18 r18 1
 x19 obj 1
 x19 r19 1
 z19 obj 1.5
 z19 r19 1
 x20 obj 1
 x20 r20 1
 z20 obj 1.5
 z20 r20 1
 x21 obj 1
 x21 r21 1
 z21 obj 1.5
 z21 r21 1
 x22 obj 1
 x22 r22 1
 z22 obj 1.5
 z22 r22 1
 x23 obj 1
 x23 r23 1
 z23 obj 1.5
 z23 r23 1
RHS
 rhs r0 0.5
 rhs r1 0.5
 rhs r2 0.5
 rhs r3 0.5
 rhs r4 0.5
 rhs r5 0.5
 rhs r6 0.5
 rhs r7 0.5
 rhs r8 0.5
 rhs r9 0.5
 rhs r10 0.5
 rhs r11 0.5
 rhs r12 0.5
 rhs r13 0.5
 rhs r14 0.5
 rhs r15 0.5
 rhs r16 0.5
 rhs r17 0.5
 rhs r18 0.5
 rhs r19 0.5
 rhs r20 0.5
 rhs r21 0.5
 rhs r22 0.5
 rhs r23 0.5
BOUNDS
 LO bnd x0 1
 SC bnd x0 1e+30
 UP bnd z0 1
 LO bnd x1 1
 SC bnd x1 1e+30
 UP bnd z1 1
 LO bnd x2 1
 SC bnd x2 1e+30
 UP bnd z2 1
 LO bnd x3 1
 SC bnd x3 1e+30
 UP bnd z3 1
 LO bnd x4 1
 SC bnd x4 1e+30
 UP bnd z4 1
 LO bnd x5 1
 SC bnd x5 1e+30
 UP bnd z5 1
 LO bnd x6 1
 SC bnd x6 1e+30
 UP bnd z6 1
 LO bnd x7 1
 SC bnd x7 1e+30
 UP bnd z7 1
 LO bnd x8 1
 SC bnd x8 1e+30
 UP bnd z8 1
 LO bnd x9 1
 SC bnd x9 1e+30
 UP bnd z9 1
 LO bnd x10 1
 SC bnd x10 1e+30
 UP bnd z10 1
 LO bnd x11 1
 SC bnd x11 1e+30
 UP bnd z11 1
 LO bnd x12 1
 SC bnd x12 1e+30
 UP bnd z12 1
 LO bnd x13 1
 SC bnd x13 1e+30
 UP bnd z13 1
 LO bnd x14 1
 SC bnd x14 1e+30
 UP bnd z14 1
 LO bnd x15 1
 SC bnd x15 1e+30
 UP bnd z15 1
 LO bnd x16 1
 SC bnd x16 1e+30
 UP bnd z16 1
 LO bnd x17 1
 SC bnd x17 1e+30
 UP bnd z17 1
 LO bnd x18 1
 SC bnd x18 1e+30
 UP bnd z18 1
 LO bnd x19 1
 SC bnd x19 1e+30
 UP bnd z19 1
 LO bnd x20 1
 SC bnd x20 1e+30
 UP bnd z20 1
 LO bnd x21 1
 SC bnd x21 1e+30
 UP bnd z21 1
 LO bnd x22 1
 SC bnd x22 1e+30
 UP bnd z22 1
 LO bnd x23 1
 SC bnd x23 1e+30
 UP bnd z23 1
ENDATA
