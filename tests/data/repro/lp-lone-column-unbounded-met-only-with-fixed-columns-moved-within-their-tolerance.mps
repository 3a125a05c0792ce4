NAME lp-lone-column-unbounded-met-only-with-fixed-columns-moved-within-their-tolerance
ROWS
 N obj
 E r0
 G r1
 G r2
 G r3
COLUMNS
    x0 obj 1.0
    x0 r0 2000000.0
    x0 r1 3000000.0
    x0 r3 500000.0
    x1 obj -1.0
    x1 r0 1000000.0
    x1 r1 -1000000.0
    x1 r2 3000000.0
    x2 obj 1.0
RHS
    rhs r0 664259.9115834961
    rhs r1 161045.07446289062
    rhs r2 1002413.7496948242
    rhs r3 82530.49850463867
BOUNDS
 FX bnd x0 0.16506099700927734
 FX bnd x1 0.3341379165649414
 FR bnd x2
ENDATA
