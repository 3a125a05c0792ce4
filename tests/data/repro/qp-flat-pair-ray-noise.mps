NAME          FLATPAIRRAY
ROWS
 N  Obj     
 L  r0      
 G  r1      
 L  r2      
COLUMNS
    c0        Obj       112.25
    c0        r1        -2
    c0        r2        1
    c1        Obj       -24.75
    c1        r0        1
    c1        r1        -2
    c1        r2        -2
    c2        Obj       -10
    c3        Obj       39
    c3        r0        -1
    c3        r1        1
    c3        r2        1
    c4        Obj       -1
    c4        r1        -1
    c4        r2        -2
    c5        Obj       114.25
    c5        r1        -2
    c5        r2        1
    c6        Obj       0
RHS
    RHS_V     r0        -1.375
    RHS_V     r1        3.25
    RHS_V     r2        -1
RANGES
    RANGE     r2        4
BOUNDS
 LO BOUND     c0        999999998
 LO BOUND     c1        0.625
 UP BOUND     c1        1.625
 LO BOUND     c2        0.625
 UP BOUND     c2        3.625
 UP BOUND     c3        4
 UP BOUND     c4        3
 FR BOUND     c5      
 LO BOUND     c6        -3.25
 UP BOUND     c6        0.75
QUADOBJ
    c0        c0        130
    c0        c1        10
    c0        c2        40
    c0        c3        20
    c0        c5        130
    c1        c1        20
    c1        c2        30
    c1        c3        -10
    c1        c5        10
    c2        c2        50
    c2        c3        -10
    c2        c5        40
    c3        c3        10
    c3        c5        20
    c5        c5        130
ENDATA
