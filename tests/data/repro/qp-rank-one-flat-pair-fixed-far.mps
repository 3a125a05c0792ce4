NAME        
ROWS
 N  Obj     
 G  r0      
 G  r1      
 L  r2      
COLUMNS
    c0        Obj       5999999
    c0        r2        2
    c1        Obj       6e+06
    c1        r2        2
    c2        Obj       1.8e+07
    c3        Obj       5999998
    c3        r0        -2
    c3        r2        -1
    c4        Obj       -0.5
    c4        r1        -1
    c4        r2        -2
    c5        r2        2
RHS
    RHS_V     r0        -0.5
    RHS_V     r1        -1.75
    RHS_V     r2        -8
RANGES
    RANGE     r2        3
BOUNDS
 LO BOUND     c0        999999998
 UP BOUND     c0        1e+09
 FR BOUND     c1      
 LO BOUND     c2        -2.75
 UP BOUND     c2        -0.75
 FR BOUND     c3      
 LO BOUND     c4        -0.25
 UP BOUND     c4        2.75
 FR BOUND     c5      
QUADOBJ
    c0        c0        1e+06
    c0        c1        1e+06
    c0        c2        3e+06
    c0        c3        1e+06
    c1        c1        1e+06
    c1        c2        3e+06
    c1        c3        1e+06
    c2        c2        9e+06
    c2        c3        3e+06
    c3        c3        1e+06
ENDATA
