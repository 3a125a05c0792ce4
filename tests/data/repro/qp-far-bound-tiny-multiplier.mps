NAME          QPTINYMULT
OBJSENSE
  MAX
ROWS
 N  Obj     
 L  r0      
 L  r1      
COLUMNS
    c0        Obj       6.75e-06
    c0        r1        2
    c1        Obj       0.5
RHS
    RHS_V     r0        1
    RHS_V     r1        3.5
RANGES
    RANGE     r0        2
    RANGE     r1        4
BOUNDS
 LO BOUND     c0        -1.25
 UP BOUND     c0        1.75
 MI BOUND     c1      
 UP BOUND     c1        1e+05
QUADOBJ
    c0        c0        -9e-06
ENDATA
