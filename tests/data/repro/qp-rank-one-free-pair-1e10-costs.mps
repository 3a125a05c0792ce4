NAME rankonepair
ROWS
 N obj
COLUMNS
 x0 obj 1e10
 x1 obj -1e10
RHS
BOUNDS
 FR bnd x0
 FR bnd x1
QUADOBJ
 x0 x0 1e7
 x1 x0 -1e7
 x1 x1 1e7
ENDATA
