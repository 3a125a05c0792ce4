NAME          offset
ROWS
 N  cost
 G  supply
 L  spread
COLUMNS
    x         cost         1   supply       1
    x         spread       1
    y         cost         2   supply       1
    y         spread      -1
RHS
    rhs       cost         5   supply       2
    rhs       spread       1
ENDATA
