NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 G r0
 G r1
 G r2
 G r3
 G r4
 G r5
 L r6
 L r7
 G r8
 L r9
 L r10
 G r11
 L r12
 G r13
 G r14
 L r15
 G r16
 G r17
 G r18
 G r19
 G r20
COLUMNS
 x0 obj -2.0
 x0 r0 4.0
 x0 r1 -1.5
 x0 r3 2.25
 x0 r11 -3.0
 x0 r19 -3.0
 x1 obj 2.0
 x1 r0 1.0
 x1 r2 -1.5
 x1 r5 -1.0
 x1 r9 2.25
 x1 r12 -1.5
 x1 r17 -1.5
 x1 r20 1.0
 x2 obj 6.0
 x2 r6 -3.0
 x2 r7 1.0
 x2 r13 3.0
 x2 r16 0.5
 x2 r20 -2.0
 x3 obj 0.0
 x3 r1 1.0
 x3 r2 3.0
 x3 r14 3.0
 x3 r15 3.0
 x3 r18 4.0
 x4 obj 3.0
 x4 r1 3.0
 x4 r7 -2.0
 x4 r11 2.25
 x4 r12 -1.0
 x4 r13 4.0
 x4 r14 4.0
 x4 r15 1.0
 x4 r19 4.0
 x5 obj -3.0
 x5 r0 1.0
 x5 r8 0.5
 x5 r10 -1.5
 x5 r16 2.0
 x5 r19 2.25
 x5 r20 1.0
 x6 obj -2.0
 x6 r4 1.0
 x6 r10 0.5
 x6 r14 1.0
 x6 r15 -3.0
 x6 r16 2.25
 x6 r19 1.0
 x7 obj -2.0
 x7 r0 1.0
 x7 r7 3.0
 x7 r8 1.0
 x7 r9 3.0
 x7 r11 4.0
 x7 r16 -2.0
 x7 r17 4.0
 x7 r18 2.25
 x8 obj -1.0
 x8 r5 4.0
 x8 r9 -2.0
 x8 r18 0.5
 x8 r20 2.0
 x9 obj 3.0
 x9 r1 -3.0
 x9 r4 -2.0
 x9 r8 -3.0
 x9 r9 1.0
 x9 r11 3.0
 x9 r13 2.25
 x9 r17 1.0
 x9 r20 4.0
RHS
 rhs r0 -7.0
 rhs r1 10.0
 rhs r2 3.0
 rhs r4 3.0
 rhs r5 7.0
 rhs r6 2.0
 rhs r7 -9.0
 rhs r8 -1.5
 rhs r9 -14.5
 rhs r10 4.5
 rhs r11 -4.25
 rhs r12 1.0
 rhs r13 8.75
 rhs r14 19.0
 rhs r15 -5.0
 rhs r16 10.0
 rhs r17 -6.0
 rhs r18 -2.5
 rhs r19 12.75
 rhs r20 -5.0
RANGES
 rng r2 4.0
 rng r17 3.0
BOUNDS
 LO bnd x0 -1.0
 LO bnd x1 -2.0
 UP bnd x1 0.0
 LO bnd x2 -1.0
 MI bnd x3
 UP bnd x3 2.0
 LO bnd x4 2.0
 FR bnd x5
 FR bnd x6
 FR bnd x7
 LO bnd x8 1.0
 LO bnd x9 -4.0
 UP bnd x9 2.0
ENDATA
