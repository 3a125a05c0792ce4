NAME RAND
ROWS
 N obj
 G r0
 L r1
 E r2
 E r3
 G r4
 G r5
 E r6
 L r7
 L r8
 E r9
 L r10
 G r11
 G r12
 G r13
 G r14
 G r15
 G r16
 E r17
 G r18
 E r19
 E r20
 E r21
 G r22
 G r23
COLUMNS
 x0 obj 9
 x0 r0 7
 x0 r2 -7
 x0 r3 4
 x0 r5 8
 x0 r6 7
 x0 r12 2
 x0 r19 9
 x0 r20 -100000
 x1 obj 8
 x1 r0 8000000000
 x1 r3 -4
 x1 r8 -9000
 x1 r9 -5
 x1 r10 9
 x1 r12 -6
 x1 r16 7
 x1 r18 -9
 x1 r21 -6
 x1 r22 5000000000
 x2 obj -8
 x2 r4 7000000000
 x2 r7 -1
 x2 r12 600000
 x2 r16 -70000000
 x2 r17 -9
 x3 obj 4
 x3 r2 -9000000000
 x3 r6 5000000000
 x3 r10 -8000000
 x3 r18 -100000
 x4 obj 7
 x4 r0 7
 x4 r1 1
 x4 r2 -7
 x4 r13 9
 x4 r14 -50000000
 x4 r15 -3
 x4 r16 -8
 x4 r18 9
 x4 r19 9
 x4 r22 5
 x4 r23 -9
 x5 obj -9
 x5 r2 6
 x5 r3 8
 x5 r5 -6
 x5 r11 3
 x5 r13 -8
 x5 r19 -5
RHS
 rhs r0 63999999998
 rhs r1 1
 rhs r2 -17999999952
 rhs r3 36
 rhs r4 -35000000002
 rhs r5 -42
 rhs r6 10000000007
 rhs r7 6
 rhs r8 -71996
 rhs r9 -40
 rhs r10 -15999928
 rhs r11 24
 rhs r12 -3000049
 rhs r13 -75
 rhs r14 49999999
 rhs r15 -2
 rhs r16 350000061
 rhs r17 45
 rhs r18 -200082
 rhs r19 -40
 rhs r20 -100000
 rhs r21 -48
 rhs r22 39999999994
 rhs r23 9
RANGES
 rng r4 6
 rng r13 7
 rng r14 3
 rng r16 8
 rng r18 6
BOUNDS
 LO bnd x1 3
 LO bnd x2 -5
 UP bnd x2 1
 MI bnd x4
 UP bnd x4 -1
 LO bnd x5 4
ENDATA
