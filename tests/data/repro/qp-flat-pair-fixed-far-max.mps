NAME        
OBJSENSE
  MAX
ROWS
 N  Obj     
 L  r0      
 L  r1      
 G  r2      
COLUMNS
    c0        Obj       141252
    c0        r0        -2
    c0        r1        -2
    c0        r2        -2
    c1        Obj       -362500
    c1        r0        1
    c2        Obj       -20000.5
    c3        Obj       242502
    c3        r0        2
    c3        r1        2
    c3        r2        -2
    c4        Obj       141254
    c4        r0        -2
    c4        r1        -2
    c4        r2        -2
    c5        Obj       229997
    c5        r2        2
    c6        Obj       -367498
    c6        r0        1
    c6        r1        2
    c6        r2        -2
RHS
    RHS_V     r0        4.5
    RHS_V     r1        2
    RHS_V     r2        2.75
RANGES
    RANGE     r0        4
BOUNDS
 FR BOUND     c0      
 LO BOUND     c1        -2
 UP BOUND     c1        1
 LO BOUND     c2        -1.875
 UP BOUND     c2        -0.875
 LO BOUND     c3        0.875
 UP BOUND     c3        2.875
 LO BOUND     c4        999999997
 UP BOUND     c4        1e+09
 LO BOUND     c5        1.125
 UP BOUND     c5        2.125
 FR BOUND     c6      
QUADOBJ
    c0        c0        -260000
    c0        c1        120000
    c0        c2        -20000
    c0        c3        -70000
    c0        c4        -260000
    c0        c6        60000
    c1        c1        -130000
    c1        c3        80000
    c1        c4        120000
    c1        c5        20000
    c1        c6        -90000
    c2        c2        -10000
    c2        c4        -20000
    c2        c5        -10000
    c3        c3        -50000
    c3        c4        -70000
    c3        c5        -20000
    c3        c6        60000
    c4        c4        -260000
    c4        c6        60000
    c5        c5        -90000
    c5        c6        60000
    c6        c6        -90000
ENDATA
