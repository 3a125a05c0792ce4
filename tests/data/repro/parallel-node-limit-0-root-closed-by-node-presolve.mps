NAME nodelimit0
ROWS
 N obj
 E r0
 E r1
 N r2
 N r3
 E r4
 L r5
 L r6
 G r7
 G r8
 L r9
 G r10
 L r11
 G r12
 G r13
 G r14
COLUMNS
 x0 obj -2
 x0 r0 1
 x0 r1 -1
 x0 r5 -2
 x0 r8 -2000000000
 x1 obj 2
 x1 r1 1
 x1 r2 3
 x1 r6 12
 x2 obj -1
 x2 r1 -2
 x2 r2 3
 x2 r4 -1000000000000
 x2 r6 7
 x2 r10 0.001
 x2 r11 100000000
 x3 obj -6
 x3 r5 -4
 x3 r8 -4000000000
 M0 'MARKER' 'INTORG'
 x4 obj 5
 x4 r6 9
 x4 r9 1
 M1 'MARKER' 'INTEND'
 x5 obj 5
 x5 r3 -4
 x5 r5 -3
 x5 r7 1
 x5 r8 -3000000000
 x5 r12 1
 x5 r13 -1
 x6 obj 6
 x6 r3 -1
 x6 r6 7
 x7 obj -2
 x7 r1 -5
 x7 r4 -3
 x7 r5 4
 x7 r8 4000000000
 x7 r14 1
 x8 obj -6
 x8 r0 1
 x8 r2 3
 x8 r4 1000000000000
 x8 r6 18
RHS
 rhs r0 2
 rhs r1 7
 rhs r4 6
 rhs r5 -7
 rhs r6 -2
 rhs r7 -1
 rhs r8 -7000000000.000001
 rhs r9 -1
 rhs r10 -0.002
 rhs r11 100000000
 rhs r12 -1
 rhs r13 0
 rhs r14 -2
BOUNDS
 BV bnd x0
 LI bnd x1 -2
 UI bnd x1 0
 LI bnd x2 -900000000000000
 UI bnd x2 9007199254740992.0
 BV bnd x3
 LO bnd x4 -3
 PL bnd x4
 LI bnd x5 -1000000000000000.0
 UI bnd x5 1000000000000000.0
 BV bnd x6
 LI bnd x7 -1000000000000000.0
 UI bnd x7 0
 BV bnd x8
ENDATA
