NAME QP
ROWS
 N  Obj     
 E  r0      
 G  r1      
 E  r2      
COLUMNS
    c0        Obj       2.5
    c0        r1        1
    c0        r2        2
    c1        Obj       58.25
    c1        r2        1
    c2        Obj       36.75
    c2        r1        -2
    c3        Obj       17.6875
    c3        r1        -2
    c4        Obj       -44.125
    c4        r1        1
    c4        r2        -2
    c5        Obj       47.21875
    c5        r0        2
    c5        r2        1
    c6        Obj       34.75
    c6        r1        -2
RHS
    RHS_V     r0        -0.75
    RHS_V     r1        5.875
    RHS_V     r2        -7.125
BOUNDS
 LO BOUND     c0        -2
 UP BOUND     c0        0
 LO BOUND     c1        -3
 UP BOUND     c1        -2
 FR BOUND     c2      
 LO BOUND     c3        -2.75
 UP BOUND     c3        -0.75
 LO BOUND     c4        0.375
 UP BOUND     c4        2.375
 LO BOUND     c5        -3.375
 UP BOUND     c5        -0.375
 MI BOUND     c6      
 UP BOUND     c6        1e+09
QUADOBJ
    c0        c0        5
    c0        c1        -4
    c0        c2        4
    c0        c5        -4
    c0        c6        4
    c1        c1        18
    c1        c2        2
    c1        c3        6
    c1        c4        -9
    c1        c5        17
    c1        c6        2
    c2        c2        12
    c2        c4        -6
    c2        c5        -4
    c2        c6        12
    c3        c3        9.25
    c3        c5        6
    c4        c4        10
    c4        c5        -9
    c4        c6        -6
    c5        c5        26.25
    c5        c6        -4
    c6        c6        12
ENDATA
