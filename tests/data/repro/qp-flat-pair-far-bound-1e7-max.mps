NAME        
OBJSENSE
  MAX
ROWS
 N  Obj     
 L  r0      
 E  r1      
 E  r2      
COLUMNS
    c0        Obj       -2162501
    c0        r0        -1
    c0        r1        1
    c1        Obj       225000
    c1        r1        -1
    c2        Obj       2356249
    c2        r2        -2
    c3        Obj       1146878.5
    c3        r0        2
    c3        r1        -2
    c3        r2        -2
    c4        Obj       225002
    c4        r1        -1
RHS
    RHS_V     r0        1.75
    RHS_V     r1        -1.5
    RHS_V     r2        -2.75
BOUNDS
 LO BOUND     c0        -2.5
 UP BOUND     c0        0.5
 FR BOUND     c1      
 LO BOUND     c2        0.75
 UP BOUND     c2        1.75
 LO BOUND     c3        -2.375
 UP BOUND     c3        0.625
 MI BOUND     c4      
 UP BOUND     c4        1e+07
QUADOBJ
    c0        c0        -1450000
    c0        c1        5e+05
    c0        c2        1500000
    c0        c3        7e+05
    c0        c4        5e+05
    c1        c1        -1900000
    c1        c2        -6e+05
    c1        c4        -1900000
    c2        c2        -1925000
    c2        c3        -5e+05
    c2        c4        -6e+05
    c3        c3        -675000
    c4        c4        -1900000
ENDATA
