NAME campaign
OBJSENSE
    MAX
ROWS
 N obj
 L r0
 G r1
 L r2
 G r3
 G r4
 G r5
 L r6
 L r7
 G r8
 E r9
 G r10
 E r11
 G r12
 E r13
 G r14
 L r15
 E r16
 L r17
 L r18
 E r19
 G r20
 G r21
 G r22
 G r23
 G r24
 L r25
 E r26
 E r27
 G r28
 L r29
 E r30
 G r31
 L r32
 E r33
 G r34
 E r35
 E r36
 E r37
 G r38
 E r39
 G r40
 G r41
 E r42
 E r43
 G r44
 L r45
 G r46
 G r47
 G r48
 G r49
 G r50
 L r51
 G r52
 G r53
 G r54
 G r55
 E r56
 G r57
 G r58
 L r59
 G r60
 E r61
 L r62
 L r63
 E r64
 L r65
 G r66
 G r67
 G r68
 E r69
 G r70
 G r71
 E r72
 L r73
 G r74
 G r75
 E r76
 E r77
 E r78
 L r79
 L r80
 G r81
 G r82
 G r83
 G r84
 G r85
 G r86
 G r87
 G r88
 G r89
 G r90
 E r91
 L r92
 G r93
 G r94
 G r95
 L r96
 G r97
 G r98
 G r99
 E r100
 E r101
 G r102
 E r103
 G r104
 L r105
 G r106
 L r107
COLUMNS
 x0 obj 1.0
 x0 r10 4.0
 x0 r28 -2.0
 x0 r34 -1.5
 x0 r38 2.0
 x0 r40 -3.0
 x0 r41 3.0
 x0 r44 3.0
 x0 r68 3.0
 x0 r91 -2.0
 x0 r104 -1.5
 x1 obj -1.0
 x1 r14 1.0
 x1 r36 1.0
 x1 r40 2.25
 x1 r52 0.5
 x1 r56 0.5
 x1 r60 2.0
 x1 r73 1.0
 x1 r74 -2.0
 x1 r78 4.0
 x1 r90 2.0
 x1 r95 -1.0
 x2 obj 3.0
 x2 r13 3.0
 x2 r20 4.0
 x2 r24 0.5
 x2 r27 1.0
 x2 r31 1.0
 x2 r36 -1.0
 x2 r45 3.0
 x2 r49 3.0
 x2 r69 4.0
 x2 r72 0.5
 x2 r76 3.0
 x2 r86 -2.0
 x2 r105 1.0
 x3 obj -1.0
 x3 r1 -1.0
 x3 r10 2.25
 x3 r13 2.0
 x3 r14 3.0
 x3 r16 1.0
 x3 r20 -1.0
 x3 r48 4.0
 x3 r62 -1.5
 x3 r63 1.0
 x3 r88 -1.5
 x3 r94 0.5
 x3 r97 0.5
 x3 r102 3.0
 x4 obj 3.0
 x4 r2 -2.0
 x4 r16 4.0
 x4 r24 -1.5
 x4 r31 -2.0
 x4 r39 1.0
 x4 r51 -1.0
 x4 r53 0.5
 x4 r59 2.25
 x4 r81 2.0
 x4 r83 2.0
 x5 obj 4.0
 x5 r5 -1.0
 x5 r16 0.5
 x5 r23 -3.0
 x5 r34 -3.0
 x5 r38 -1.5
 x5 r60 1.0
 x5 r94 2.25
 x6 obj -1.0
 x6 r0 -3.0
 x6 r12 4.0
 x6 r14 -1.0
 x6 r40 -3.0
 x6 r50 -1.5
 x6 r61 -1.5
 x6 r70 4.0
 x6 r72 -2.0
 x6 r75 1.0
 x6 r97 3.0
 x7 obj -2.0
 x7 r2 4.0
 x7 r5 4.0
 x7 r7 -3.0
 x7 r40 2.0
 x7 r46 -1.0
 x7 r58 -1.0
 x7 r62 -2.0
 x7 r67 -2.0
 x7 r69 1.0
 x7 r75 1.0
 x7 r86 -3.0
 x7 r97 3.0
 x7 r102 2.0
 x7 r105 -1.5
 x7 r106 0.5
 x7 r107 0.5
 x8 obj 4.0
 x8 r0 -3.0
 x8 r5 2.25
 x8 r7 2.25
 x8 r29 1.0
 x8 r33 1.0
 x8 r41 1.0
 x8 r43 0.5
 x8 r51 0.5
 x8 r69 0.5
 x8 r72 3.0
 x8 r80 -1.0
 x8 r83 3.0
 x8 r102 3.0
 x9 obj 1.0
 x9 r0 -3.0
 x9 r7 4.0
 x9 r8 2.25
 x9 r21 -1.5
 x9 r29 4.0
 x9 r32 -2.0
 x9 r69 -2.0
 x9 r73 1.0
 x9 r78 1.0
 x9 r80 0.5
 x9 r89 1.0
 x9 r95 1.0
 x9 r103 2.0
 x9 r104 -1.5
 x10 obj -1.0
 x10 r2 2.0
 x10 r4 -1.5
 x10 r10 2.25
 x10 r42 3.0
 x10 r45 -3.0
 x10 r53 4.0
 x10 r62 -3.0
 x10 r64 -2.0
 x10 r70 2.0
 x10 r95 -3.0
 x11 obj -1.0
 x11 r0 0.5
 x11 r12 4.0
 x11 r25 1.0
 x11 r28 1.0
 x11 r36 3.0
 x11 r63 0.5
 x11 r82 4.0
 x12 obj -3.0
 x12 r55 2.0
 x12 r67 -2.0
 x12 r106 2.0
 x12 r107 2.0
 x13 obj 3.0
 x13 r2 2.25
 x13 r4 -2.0
 x13 r5 -1.5
 x13 r52 2.0
 x13 r78 3.0
 x13 r95 -1.5
 x13 r103 2.0
 x13 r105 1.0
 x14 obj -3.0
 x14 r0 3.0
 x14 r8 -1.0
 x14 r19 1.0
 x14 r31 -1.0
 x14 r38 -3.0
 x14 r61 0.5
 x14 r72 -1.0
 x14 r78 -1.0
 x14 r79 1.0
 x14 r80 1.0
 x14 r86 -3.0
 x14 r96 2.0
 x14 r99 0.5
 x14 r101 1.0
 x14 r102 2.0
 x15 obj 4.0
 x15 r3 4.0
 x15 r20 2.0
 x15 r28 -3.0
 x15 r42 1.0
 x15 r54 -3.0
 x15 r65 -1.0
 x15 r76 2.0
 x15 r77 0.5
 x15 r89 -2.0
 x15 r100 -3.0
 x15 r105 3.0
 x16 obj -2.0
 x16 r9 3.0
 x16 r17 0.5
 x16 r21 3.0
 x16 r42 -1.0
 x16 r57 1.0
 x16 r70 2.25
 x16 r71 2.25
 x16 r89 0.5
 x16 r105 1.0
 x17 obj -2.0
 x17 r15 3.0
 x17 r16 -1.5
 x17 r17 -3.0
 x17 r20 1.0
 x17 r24 -1.5
 x17 r31 0.5
 x17 r35 -3.0
 x17 r45 -2.0
 x17 r51 -2.0
 x17 r59 -1.5
 x17 r68 -1.5
 x17 r73 -1.0
 x17 r100 3.0
 x18 obj 1.0
 x18 r23 0.5
 x18 r29 1.0
 x18 r39 1.0
 x18 r47 0.5
 x18 r49 1.0
 x18 r59 0.5
 x18 r60 -2.0
 x18 r65 3.0
 x18 r80 -3.0
 x18 r105 1.0
 x19 obj 4.0
 x19 r6 -3.0
 x19 r34 1.0
 x19 r41 -3.0
 x19 r45 2.25
 x19 r54 4.0
 x19 r55 1.0
 x19 r60 4.0
 x19 r88 4.0
 x19 r89 1.0
 x19 r93 1.0
 x19 r95 2.0
 x20 obj -4.0
 x20 r4 -3.0
 x20 r5 3.0
 x20 r19 3.0
 x20 r26 2.0
 x20 r30 -1.5
 x20 r38 -1.0
 x20 r40 1.0
 x20 r44 0.5
 x20 r83 2.0
 x20 r84 2.0
 x20 r93 -2.0
 x20 r95 0.5
 x20 r96 3.0
 x20 r101 2.25
 x21 obj 1.0
 x21 r6 -1.0
 x21 r27 1.0
 x21 r52 -3.0
 x21 r89 2.25
 x22 obj -4.0
 x22 r4 4.0
 x22 r26 -3.0
 x22 r27 1.0
 x22 r29 3.0
 x22 r34 -1.5
 x22 r45 2.0
 x22 r46 4.0
 x22 r61 3.0
 x22 r99 1.0
 x22 r100 -2.0
 x22 r101 3.0
 x22 r106 2.25
 x22 r107 2.25
 x23 obj 3.0
 x23 r4 1.0
 x23 r9 0.5
 x23 r14 3.0
 x23 r20 3.0
 x23 r21 3.0
 x23 r40 1.0
 x23 r56 -1.5
 x23 r62 1.0
 x23 r68 1.0
 x23 r73 1.0
 x23 r74 -3.0
 x23 r94 -2.0
 x23 r103 4.0
 x24 obj -1.0
 x24 r0 -1.0
 x24 r2 2.0
 x24 r23 -2.0
 x24 r25 1.0
 x24 r34 0.5
 x24 r35 1.0
 x24 r45 -3.0
 x24 r49 3.0
 x24 r52 -3.0
 x24 r54 -1.0
 x24 r56 4.0
 x24 r58 -1.5
 x24 r72 2.0
 x24 r87 0.5
 x24 r88 2.0
 x24 r95 1.0
 x24 r100 4.0
 x25 obj 4.0
 x25 r0 4.0
 x25 r6 1.0
 x25 r11 0.5
 x25 r12 -1.0
 x25 r27 2.25
 x25 r28 2.25
 x25 r39 0.5
 x25 r55 2.0
 x25 r58 -1.0
 x25 r73 3.0
 x25 r82 -3.0
 x25 r84 1.0
 x25 r87 0.5
 x26 obj 3.0
 x26 r8 1.0
 x26 r15 2.0
 x26 r30 0.5
 x26 r42 3.0
 x26 r48 4.0
 x26 r57 3.0
 x26 r58 2.0
 x26 r62 2.25
 x26 r66 2.0
 x26 r75 4.0
 x26 r77 0.5
 x26 r81 1.0
 x26 r85 0.5
 x26 r99 4.0
 x27 obj 0.0
 x27 r8 2.0
 x27 r12 -1.0
 x27 r17 0.5
 x27 r27 4.0
 x27 r38 2.25
 x27 r41 -2.0
 x27 r54 -1.0
 x27 r63 1.0
 x27 r74 -2.0
 x27 r93 0.5
 x27 r103 2.25
 x28 obj 4.0
 x28 r13 -2.0
 x28 r16 -1.0
 x28 r22 -1.0
 x28 r23 -3.0
 x28 r27 4.0
 x28 r28 3.0
 x28 r30 3.0
 x28 r49 0.5
 x28 r70 -3.0
 x28 r73 -3.0
 x28 r92 -1.0
 x29 obj -4.0
 x29 r3 2.25
 x29 r19 -2.0
 x29 r52 0.5
 x29 r63 1.0
 x29 r66 3.0
 x29 r82 1.0
 x29 r83 -1.5
 x29 r87 -1.0
 x29 r100 -2.0
 x29 r104 3.0
 x30 obj 2.0
 x30 r22 1.0
 x30 r28 -1.0
 x30 r35 4.0
 x30 r36 1.0
 x30 r50 0.5
 x30 r53 -2.0
 x30 r56 1.0
 x30 r60 -1.5
 x30 r65 4.0
 x30 r78 -3.0
 x30 r83 2.25
 x30 r88 3.0
 x30 r99 2.0
 x30 r102 3.0
 x30 r103 0.5
 x31 obj 1.0
 x31 r34 4.0
 x31 r40 -1.0
 x31 r41 0.5
 x31 r46 -1.5
 x31 r48 1.0
 x31 r55 -3.0
 x31 r65 1.0
 x31 r68 1.0
 x31 r77 0.5
 x31 r81 -3.0
 x31 r104 1.0
 x32 obj -4.0
 x32 r22 4.0
 x32 r51 -1.5
 x32 r52 4.0
 x32 r67 -2.0
 x32 r70 -1.0
 x33 obj 2.0
 x33 r12 0.5
 x33 r13 4.0
 x33 r37 1.0
 x33 r47 0.5
 x33 r62 2.0
 x33 r68 3.0
 x33 r71 1.0
 x33 r72 -2.0
 x33 r77 1.0
 x34 obj 0.0
 x34 r35 3.0
 x34 r70 3.0
 x34 r87 4.0
 x34 r94 1.0
 x34 r97 1.0
 x34 r104 1.0
 x34 r105 1.0
 x35 obj -2.0
 x35 r6 -1.0
 x35 r13 0.5
 x35 r19 2.0
 x35 r32 -3.0
 x35 r57 0.5
 x35 r77 -1.0
 x35 r80 -1.5
 x35 r82 -1.5
 x35 r105 -1.0
 x36 obj -4.0
 x36 r7 -1.5
 x36 r8 2.0
 x36 r19 4.0
 x36 r21 2.0
 x36 r43 1.0
 x36 r51 0.5
 x36 r56 2.25
 x36 r60 -1.0
 x36 r69 1.0
 x36 r73 3.0
 x36 r79 -1.5
 x36 r100 2.25
 x36 r104 1.0
 x37 obj 4.0
 x37 r33 2.0
 x37 r34 -2.0
 x37 r38 4.0
 x37 r49 0.5
 x37 r55 -2.0
 x37 r64 0.5
 x37 r87 2.0
 x37 r98 2.0
 x38 obj 1.0
 x38 r13 2.25
 x38 r25 1.0
 x38 r31 2.0
 x38 r38 -1.0
 x38 r41 -2.0
 x38 r51 -1.5
 x38 r52 2.0
 x38 r62 -3.0
 x38 r65 -2.0
 x38 r66 -3.0
 x38 r71 1.0
 x38 r78 3.0
 x38 r94 1.0
 x38 r98 3.0
 x39 obj 0.0
 x39 r2 1.0
 x39 r4 2.0
 x39 r17 3.0
 x39 r34 0.5
 x39 r54 0.5
 x39 r55 -1.5
 x39 r62 1.0
 x39 r65 2.0
 x39 r83 0.5
 x40 obj 0.0
 x40 r12 3.0
 x40 r22 2.0
 x40 r30 2.25
 x40 r37 2.25
 x40 r48 3.0
 x40 r55 1.0
 x40 r59 1.0
 x40 r62 -3.0
 x40 r95 4.0
 x41 obj 3.0
 x41 r0 3.0
 x41 r65 3.0
 x41 r71 -3.0
 x41 r72 -1.0
 x41 r100 -1.0
 x41 r101 0.5
 x41 r103 4.0
 x42 obj -4.0
 x42 r4 2.25
 x42 r26 4.0
 x42 r43 1.0
 x42 r57 1.0
 x42 r64 3.0
 x42 r71 -1.0
 x42 r73 1.0
 x42 r81 -1.5
 x43 obj -1.0
 x43 r9 2.0
 x43 r19 1.0
 x43 r33 -2.0
 x43 r43 4.0
 x43 r53 2.25
 x43 r68 -1.5
 x43 r72 1.0
 x43 r75 -2.0
 x43 r76 4.0
 x43 r88 -1.5
 x43 r98 -3.0
 x44 obj 0.0
 x44 r0 2.0
 x44 r3 -3.0
 x44 r4 -1.5
 x44 r7 -3.0
 x44 r27 0.5
 x44 r40 -1.5
 x44 r50 1.0
 x44 r55 0.5
 x44 r60 2.25
 x44 r65 3.0
 x44 r69 2.0
 x44 r74 4.0
 x44 r80 -3.0
 x44 r81 -1.5
 x45 obj -3.0
 x45 r3 -1.5
 x45 r4 -3.0
 x45 r5 -2.0
 x45 r21 1.0
 x45 r26 2.0
 x45 r37 -3.0
 x45 r41 4.0
 x45 r44 4.0
 x45 r50 1.0
 x45 r55 -1.5
 x45 r63 0.5
 x45 r72 -1.5
 x45 r77 4.0
 x45 r82 -1.0
 x45 r100 3.0
 x46 obj -1.0
 x46 r9 2.0
 x46 r18 -1.5
 x46 r23 4.0
 x46 r49 -3.0
 x46 r57 -3.0
 x46 r60 2.0
 x46 r62 1.0
 x46 r69 4.0
 x46 r84 1.0
 x46 r91 4.0
 x46 r94 4.0
 x46 r102 3.0
 x46 r103 0.5
 x47 obj -3.0
 x47 r3 0.5
 x47 r4 0.5
 x47 r19 -1.0
 x47 r21 1.0
 x47 r30 2.25
 x47 r37 1.0
 x47 r73 1.0
 x48 obj -1.0
 x48 r3 2.0
 x48 r4 -3.0
 x48 r31 -2.0
 x48 r37 3.0
 x48 r43 0.5
 x48 r61 2.25
 x48 r76 -1.0
 x48 r88 -2.0
 x48 r89 0.5
 x48 r98 -1.0
 x48 r103 2.0
 x48 r105 1.0
 x49 obj 1.0
 x49 r16 2.0
 x49 r38 -2.0
 x49 r49 1.0
 x49 r60 2.25
 x49 r65 -1.5
 x49 r75 1.0
 x49 r79 -1.0
 x49 r88 2.25
 x49 r103 1.0
 x50 obj 0.0
 x50 r6 2.0
 x50 r17 -3.0
 x50 r21 2.25
 x50 r47 1.0
 x50 r89 1.0
 x50 r93 2.0
 x50 r98 1.0
 x50 r105 0.5
 x51 obj 3.0
 x51 r12 -2.0
 x51 r15 0.5
 x51 r16 2.25
 x51 r26 4.0
 x51 r40 1.0
 x51 r98 0.5
 x51 r99 -2.0
 x51 r101 0.5
 x51 r105 -1.5
 x52 obj -4.0
 x52 r23 3.0
 x52 r29 -1.5
 x52 r45 4.0
 x52 r60 -1.0
 x52 r69 1.0
 x52 r75 1.0
 x52 r81 2.0
 x52 r83 0.5
 x53 obj -4.0
 x53 r21 4.0
 x53 r30 2.0
 x53 r39 4.0
 x53 r40 1.0
 x53 r44 2.0
 x53 r66 1.0
 x53 r72 -1.0
 x53 r75 2.25
 x53 r85 4.0
 x53 r90 1.0
 x53 r101 4.0
 x54 obj 3.0
 x54 r30 2.0
 x54 r32 1.0
 x54 r45 2.0
 x54 r77 2.0
 x55 obj 1.0
 x55 r15 -2.0
 x55 r25 -3.0
 x55 r46 4.0
 x55 r47 0.5
 x55 r49 -2.0
 x55 r50 -3.0
 x55 r51 -3.0
 x55 r68 -3.0
 x55 r77 1.0
 x55 r85 -1.0
 x55 r89 2.0
 x55 r100 4.0
 x56 obj -1.0
 x56 r6 -1.0
 x56 r17 1.0
 x56 r23 0.5
 x56 r24 -3.0
 x56 r32 2.0
 x56 r35 1.0
 x56 r39 0.5
 x56 r91 1.0
 x56 r105 2.0
 x57 obj 2.0
 x57 r8 -1.5
 x57 r47 -3.0
 x57 r53 2.25
 x57 r61 1.0
 x57 r73 2.0
 x57 r75 4.0
 x57 r78 -2.0
 x57 r81 -1.0
 x57 r84 1.0
 x57 r87 -1.0
 x57 r106 -2.0
 x57 r107 -2.0
 x58 obj 4.0
 x58 r29 1.0
 x58 r45 1.0
 x58 r60 -2.0
 x58 r61 3.0
 x58 r62 0.5
 x58 r76 1.0
 x58 r83 -1.5
 x58 r84 1.0
 x58 r85 0.5
 x58 r89 -1.0
 x58 r92 1.0
 x58 r106 3.0
 x58 r107 3.0
 x59 obj 0.0
 x59 r2 -1.0
 x59 r6 -3.0
 x59 r14 2.0
 x59 r43 4.0
 x59 r67 1.0
 x59 r80 3.0
 x59 r81 2.25
 x60 obj 1.0
 x60 r0 -1.0
 x60 r6 4.0
 x60 r8 -2.0
 x60 r10 2.0
 x60 r12 2.25
 x60 r20 -1.0
 x60 r21 -2.0
 x60 r42 1.0
 x60 r48 2.25
 x60 r63 1.0
 x60 r64 3.0
 x60 r80 2.0
 x60 r83 0.5
 x60 r85 -2.0
 x60 r86 -3.0
 x61 obj 1.0
 x61 r48 4.0
 x61 r51 -3.0
 x61 r63 2.0
 x61 r72 -1.0
 x61 r73 3.0
 x61 r81 -3.0
 x61 r82 1.0
 x61 r84 2.25
 x61 r85 3.0
 x61 r86 1.0
 x62 obj 3.0
 x62 r1 -2.0
 x62 r17 1.0
 x62 r26 1.0
 x62 r32 4.0
 x62 r40 -1.5
 x62 r46 2.0
 x62 r50 0.5
 x62 r89 -1.5
 x62 r95 1.0
 x62 r99 1.0
 x63 obj 0.0
 x63 r9 -3.0
 x63 r12 0.5
 x63 r21 2.0
 x63 r23 1.0
 x63 r35 3.0
 x63 r38 -1.5
 x63 r52 -1.0
 x63 r55 -2.0
 x63 r57 -3.0
 x63 r61 -1.5
 x63 r66 3.0
 x63 r70 -1.5
 x63 r74 -2.0
 x63 r87 0.5
 x63 r92 1.0
 x63 r101 -1.0
 x63 r103 4.0
 x64 obj -2.0
 x64 r7 1.0
 x64 r13 2.25
 x64 r14 3.0
 x64 r15 0.5
 x64 r16 4.0
 x64 r24 1.0
 x64 r57 1.0
 x64 r68 -1.5
 x64 r73 0.5
 x64 r82 0.5
 x64 r95 4.0
 x65 obj -2.0
 x65 r15 1.0
 x65 r44 0.5
 x65 r61 -1.0
 x65 r69 -1.0
 x65 r70 -1.5
 x65 r93 -2.0
 x65 r99 1.0
 x65 r101 2.0
 x66 obj 3.0
 x66 r3 -2.0
 x66 r8 0.5
 x66 r21 1.0
 x66 r35 -2.0
 x66 r97 2.25
 x67 obj 0.0
 x67 r2 0.5
 x67 r5 1.0
 x67 r12 1.0
 x67 r24 -3.0
 x67 r34 1.0
 x67 r37 2.0
 x67 r66 1.0
 x67 r88 -3.0
 x67 r89 -1.5
 x67 r95 -1.5
 x68 obj 4.0
 x68 r35 1.0
 x68 r45 -2.0
 x68 r49 0.5
 x68 r52 -2.0
 x68 r60 -2.0
 x68 r72 3.0
 x68 r81 2.25
 x68 r84 -1.5
 x68 r87 3.0
 x68 r88 1.0
 x68 r94 0.5
 x68 r106 4.0
 x68 r107 4.0
 x69 obj 1.0
 x69 r5 2.0
 x69 r15 3.0
 x69 r33 -1.0
 x69 r38 1.0
 x69 r44 -2.0
 x69 r46 1.0
 x70 obj 4.0
 x70 r0 -2.0
 x70 r13 1.0
 x70 r28 -1.0
 x70 r75 2.0
 x70 r76 1.0
 x70 r80 2.0
 x70 r87 4.0
 x70 r103 0.5
 x71 obj 2.0
 x71 r3 3.0
 x71 r25 -1.5
 x71 r51 1.0
 x71 r54 4.0
 x71 r61 1.0
 x71 r72 2.0
 x71 r79 0.5
 x72 obj -1.0
 x72 r20 -1.5
 x72 r48 2.0
 x72 r51 -3.0
 x72 r64 1.0
 x72 r77 2.0
 x72 r98 -1.0
 x72 r100 -3.0
 x73 obj 2.0
 x73 r17 2.25
 x73 r19 4.0
 x73 r23 -3.0
 x73 r32 2.25
 x73 r35 1.0
 x73 r37 -2.0
 x73 r41 1.0
 x73 r47 0.5
 x73 r53 2.0
 x73 r80 2.25
 x73 r84 0.5
 x73 r89 3.0
 x74 obj -2.0
 x74 r3 4.0
 x74 r22 3.0
 x74 r23 4.0
 x74 r26 3.0
 x74 r38 1.0
 x74 r47 -3.0
 x74 r64 2.0
 x74 r78 -2.0
 x74 r89 2.0
 x74 r91 0.5
 x74 r100 4.0
 x75 obj -3.0
 x75 r2 4.0
 x75 r15 4.0
 x75 r24 1.0
 x75 r49 -1.0
 x75 r66 -1.0
 x75 r67 2.0
 x75 r89 3.0
 x76 obj -3.0
 x76 r0 -1.5
 x76 r5 0.5
 x76 r13 1.0
 x76 r26 -2.0
 x76 r70 -3.0
 x76 r79 2.25
 x76 r91 3.0
 x76 r93 2.25
 x76 r94 2.0
 x77 obj 0.0
 x77 r55 2.0
 x77 r67 1.0
 x77 r68 4.0
 x77 r69 2.25
 x77 r70 1.0
 x77 r87 -3.0
 x78 obj 4.0
 x78 r6 -3.0
 x78 r10 0.5
 x78 r25 -2.0
 x78 r31 1.0
 x78 r49 -2.0
 x78 r50 0.5
 x78 r53 0.5
 x78 r58 4.0
 x78 r65 2.0
 x78 r68 1.0
 x78 r71 -1.5
 x78 r75 4.0
 x78 r82 0.5
 x78 r98 -1.0
 x78 r101 1.0
 x79 obj 2.0
 x79 r2 -2.0
 x79 r9 2.0
 x79 r12 2.0
 x79 r15 -2.0
 x79 r30 -3.0
 x79 r47 -3.0
 x79 r49 1.0
 x79 r51 1.0
 x79 r70 2.0
 x79 r72 -1.5
 x79 r88 2.0
 x79 r99 2.25
RHS
 rhs r0 8.5
 rhs r1 -14.0
 rhs r2 -0.25
 rhs r3 6.75
 rhs r4 -49.75
 rhs r5 9.25
 rhs r6 -28.0
 rhs r7 -3.25
 rhs r8 -10.0
 rhs r9 -3.5
 rhs r10 26.5
 rhs r11 0.5
 rhs r12 41.0
 rhs r13 9.5
 rhs r15 -38.5
 rhs r16 -24.25
 rhs r17 -5.5
 rhs r19 -19.0
 rhs r20 3.5
 rhs r21 3.5
 rhs r22 8.0
 rhs r23 8.5
 rhs r24 -6.0
 rhs r25 -21.5
 rhs r26 -1.0
 rhs r27 21.75
 rhs r28 -7.75
 rhs r29 -2.5
 rhs r30 18.5
 rhs r31 7.0
 rhs r32 15.5
 rhs r34 23.0
 rhs r35 26.0
 rhs r36 12.0
 rhs r37 16.25
 rhs r38 -19.25
 rhs r39 -7.5
 rhs r40 -45.75
 rhs r41 4.5
 rhs r42 -7.0
 rhs r43 18.0
 rhs r44 32.5
 rhs r45 35.25
 rhs r46 8.5
 rhs r47 7.5
 rhs r48 3.5
 rhs r49 -28.0
 rhs r50 -8.0
 rhs r51 -21.0
 rhs r52 49.0
 rhs r53 -1.75
 rhs r54 23.0
 rhs r55 2.0
 rhs r56 -14.75
 rhs r57 -30.0
 rhs r58 15.5
 rhs r59 -1.0
 rhs r60 28.75
 rhs r61 -5.25
 rhs r62 -29.25
 rhs r63 5.5
 rhs r64 -6.5
 rhs r65 36.0
 rhs r66 6.0
 rhs r67 -25.0
 rhs r68 8.5
 rhs r69 30.0
 rhs r70 -11.25
 rhs r71 -17.75
 rhs r73 -18.0
 rhs r74 14.0
 rhs r75 6.75
 rhs r76 23.0
 rhs r77 29.5
 rhs r78 16.0
 rhs r79 18.75
 rhs r80 -12.5
 rhs r81 -17.0
 rhs r82 14.5
 rhs r83 16.25
 rhs r84 6.0
 rhs r85 -15.0
 rhs r86 -17.0
 rhs r87 -2.0
 rhs r88 -3.5
 rhs r89 -29.25
 rhs r90 -6.0
 rhs r91 3.5
 rhs r92 4.0
 rhs r93 4.25
 rhs r94 15.75
 rhs r95 -4.5
 rhs r96 19.0
 rhs r97 14.5
 rhs r98 -9.5
 rhs r99 6.25
 rhs r100 -24.75
 rhs r101 5.75
 rhs r102 50.0
 rhs r103 45.25
 rhs r104 1.5
 rhs r105 23.0
 rhs r106 5.5
 rhs r107 5.0
RANGES
 rng r1 3.0
 rng r12 3.0
 rng r14 2.0
 rng r21 4.0
 rng r22 2.0
 rng r28 5.0
 rng r31 3.0
 rng r40 1.0
 rng r47 2.0
 rng r48 2.0
 rng r50 4.0
 rng r53 1.0
 rng r55 5.0
 rng r57 2.0
 rng r58 2.0
 rng r60 2.0
 rng r67 4.0
 rng r75 4.0
 rng r84 3.0
 rng r86 5.0
 rng r88 4.0
 rng r89 3.0
 rng r90 5.0
 rng r93 3.0
 rng r94 3.0
 rng r97 1.0
 rng r102 5.0
 rng r104 4.0
BOUNDS
 MI bnd x0
 UP bnd x0 5.0
 LO bnd x1 -1.0
 FR bnd x2
 MI bnd x3
 UP bnd x3 5.0
 FX bnd x4 -2.0
 LO bnd x5 -5.0
 FR bnd x6
 FR bnd x7
 LO bnd x8 3.0
 UP bnd x8 8.0
 FX bnd x9 0.0
 LO bnd x10 -3.0
 UP bnd x10 4.0
 LO bnd x11 1.0
 MI bnd x12
 UP bnd x12 5.0
 MI bnd x13
 UP bnd x13 7.0
 LO bnd x14 3.0
 UP bnd x15 6.0
 MI bnd x16
 UP bnd x16 1.0
 FR bnd x17
 LO bnd x18 -3.0
 FR bnd x19
 MI bnd x20
 UP bnd x20 4.0
 FR bnd x21
 MI bnd x22
 UP bnd x22 1.0
 LO bnd x23 -3.0
 MI bnd x24
 UP bnd x24 -1.0
 LO bnd x25 1.0
 UP bnd x25 2.0
 FX bnd x26 -3.0
 FR bnd x27
 LO bnd x28 1.0
 LO bnd x29 1.0
 FR bnd x30
 FR bnd x31
 LO bnd x32 2.0
 UP bnd x32 7.0
 LO bnd x33 -1.0
 UP bnd x33 0.0
 FX bnd x34 2.0
 LO bnd x35 -3.0
 UP bnd x35 1.0
 MI bnd x36
 UP bnd x36 -1.0
 LO bnd x37 -2.0
 LO bnd x38 4.0
 UP bnd x38 5.0
 MI bnd x39
 UP bnd x39 2.0
 UP bnd x40 5.0
 LO bnd x41 2.0
 UP bnd x41 4.0
 UP bnd x43 6.0
 LO bnd x44 5.0
 FR bnd x45
 FX bnd x46 2.0
 LO bnd x47 4.0
 LO bnd x48 1.0
 UP bnd x48 4.0
 LO bnd x49 -2.0
 UP bnd x49 2.0
 LO bnd x51 -6.0
 LO bnd x52 -2.0
 FR bnd x53
 LO bnd x54 1.0
 FR bnd x55
 LO bnd x56 -5.0
 UP bnd x56 0.0
 FR bnd x57
 LO bnd x58 -1.0
 MI bnd x59
 UP bnd x59 2.0
 LO bnd x60 -4.0
 UP bnd x60 -1.0
 LO bnd x61 -2.0
 UP bnd x61 -1.0
 LO bnd x62 3.0
 UP bnd x62 8.0
 MI bnd x63
 UP bnd x63 4.0
 LO bnd x64 -2.0
 FR bnd x65
 LO bnd x66 -2.0
 MI bnd x67
 UP bnd x67 6.0
 FR bnd x68
 LO bnd x69 -3.0
 UP bnd x69 0.0
 FR bnd x70
 FX bnd x71 3.0
 MI bnd x72
 UP bnd x72 3.0
 LO bnd x73 -3.0
 FR bnd x74
 LO bnd x75 -3.0
 UP bnd x75 -1.0
 LO bnd x76 1.0
 LO bnd x77 1.0
 UP bnd x77 3.0
 LO bnd x78 2.0
 FR bnd x79
ENDATA
