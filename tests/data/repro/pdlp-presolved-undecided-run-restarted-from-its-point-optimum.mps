NAME lp
ROWS
 N obj
 G r0
 G r1
 N r2
 G r3
 G r4
 G r5
 L r6
 N r7
 G r8
 G r9
 G r10
 G r11
 G r12
 G r13
 E r14
 G r15
 G r16
 L r17
 N r18
 G r19
 L r20
 E r21
COLUMNS
 x0 obj 2.1875
 x0 r9 -250000000000.0
 x0 r10 275000000000.0
 x1 obj 1.125
 x1 r2 600000000000.0
 x1 r12 75000000000.0
 x1 r18 -5250000000000.0
 x2 obj -1.0
 x2 r16 0.5
 x3 obj 0.0
 x3 r5 0.75
 x3 r14 -300000000.0
 x4 obj -1.25
 x4 r8 -1750000000.0
 x4 r12 -90000000000.0
 x5 obj 0.0
 x5 r7 4500000000000.0
 x6 obj 0.5
 x6 r11 2.75
 x7 obj 0.0
 x8 obj 0.0
 x9 obj 0.0
 x9 r18 6750000000000.0
 x10 obj -1.25
 x10 r21 250000000.0
 x11 obj 0.5
 x11 r9 2250000000000.0
 x11 r11 1.0
 x12 obj -3.25
 x12 r10 -125000000000.0
 x12 r13 -22500000000.0
 x12 r18 3000000000000.0
 x12 r20 -2.25
 x13 obj 0.625
 x13 r11 -1.25
 x13 r17 30000000000.0
 x13 r21 -125000000.0
 x14 obj 3.625
 x14 r2 300000000000.0
 x14 r4 1.5
 x14 r7 -9000000000000.0
 x15 obj 0.75
 x15 r6 -1500000000.0
 x15 r18 3000000000000.0
 x15 r21 -50000000.0
 x16 obj 1.75
 x16 r13 -30000000000.0
 x16 r15 125000000000.0
 x16 r16 2.75
 x16 r20 2.5
 x17 obj 0.0
 x18 obj 1.5
 x18 r5 0.25
 x18 r8 1500000000.0
 x19 obj 0.0
 x19 r19 -0.25
 x20 obj -0.5
 x20 r0 -900000000.0
 x20 r3 -3000000000000.0
 x20 r20 1.0
 x21 obj 2.4375
 x21 r0 375000000.0
 x21 r4 2.25
 x22 obj 3.25
 x22 r1 150000000000.0
 x22 r2 375000000000.0
 x22 r4 2.25
 x22 r5 -2.25
 x22 r6 -1500000000.0
 x22 r12 7500000000.0
 x22 r16 0.5
 x23 obj -2.625
 x23 r8 -2500000000.0
 x23 r12 -15000000000.0
 x23 r17 12500000000.0
 x24 obj 0.625
 x24 r9 -2750000000000.0
 x24 r12 -45000000000.0
 x25 obj -1.75
 x25 r4 -1.0
 x25 r9 500000000000.0
 x26 obj 0.0
 x27 obj 1.5
RHS
 rhs r0 -168750000.0
 rhs r1 -375000000000.0
 rhs r3 2250000000000.0
 rhs r4 -5.6875
 rhs r5 -6.6875
 rhs r6 -6750000000.0
 rhs r8 -10875000000.0
 rhs r9 -8687500000000.0
 rhs r10 1012500000000.0
 rhs r11 -3.25
 rhs r12 -22500000000.0
 rhs r13 -11250000000.0
 rhs r14 675000000.0
 rhs r15 187500000000.0
 rhs r16 3.375
 rhs r17 121250000000.0
 rhs r19 -1.5
 rhs r20 6.375
 rhs r21 -900000000.0
RANGES
 rng r3 3000000000000.0
 rng r4 0.5
 rng r9 3500000000000.0
 rng r11 1.75
 rng r15 125000000000.0
 rng r19 3.0
BOUNDS
 FX bnd x0 3.0
 LO bnd x1 1.25
 UP bnd x1 3.0
 MI bnd x2
 UP bnd x2 -3.0
 LO bnd x3 -2.25
 UP bnd x3 0.5
 LO bnd x4 0.5
 UP bnd x4 3.25
 LO bnd x5 -0.25
 LO bnd x6 1.0
 LO bnd x7 1.0
 UP bnd x7 3.25
 LO bnd x8 2.5
 UP bnd x8 4.75
 FR bnd x9
 LO bnd x10 -3.0
 UP bnd x10 0.0
 LO bnd x11 -1.75
 UP bnd x11 -0.25
 LO bnd x12 -2.25
 UP bnd x12 -0.5
 LO bnd x13 1.25
 UP bnd x13 4.5
 LO bnd x14 -2.0
 MI bnd x15
 UP bnd x15 3.0
 LO bnd x16 1.5
 UP bnd x16 4.5
 LO bnd x17 1.25
 UP bnd x17 4.5
 LO bnd x18 -3.0
 UP bnd x18 -2.0
 LO bnd x19 -0.5
 UP bnd x19 3.0
 LO bnd x20 -0.75
 FX bnd x21 -2.25
 FX bnd x22 1.5
 LO bnd x23 2.0
 UP bnd x23 3.25
 LO bnd x24 1.0
 UP bnd x24 2.25
 MI bnd x25
 UP bnd x25 1.0
 FR bnd x26
 LO bnd x27 -2.0
ENDATA
