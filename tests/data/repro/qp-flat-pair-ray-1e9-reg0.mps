NAME        
ROWS
 N  Obj     
COLUMNS
    c0        Obj       4250000
    c1        Obj       1500000
    c2        Obj       4249999
    c3        Obj       1250000
RHS
BOUNDS
 FR BOUND     c0      
 LO BOUND     c1        -4
 UP BOUND     c1        0
 LO BOUND     c2        999999999
 LO BOUND     c3        -2.25
 UP BOUND     c3        -0.25
QUADOBJ
    c0        c0        1.7e+07
    c0        c2        1.7e+07
    c1        c1        750000
    c2        c2        1.7e+07
    c3        c3        1e+06
ENDATA
