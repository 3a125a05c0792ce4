NAME f03365
ROWS
 N obj
 G z918
 L maxi
 E Mi33
 E w439
 G v941
 L u726
COLUMNS
 x538 obj -1 z918 -3
 x538 Mi33 12.5 v941 0.3
 v619 obj -0.375 z918 -5
 v619 maxi 9 Mi33 -1.7
 v619 v941 9
 u853 obj -2.5 z918 0.5
 u853 maxi -8 v941 2
 x672 obj -3 z918 10
 x672 maxi -5 Mi33 12.5
 x672 w439 -0.375 u726 1e-12
 x478 obj 8 maxi -7
 x478 w439 0.25 v941 -5
RHS
 rhs z918 10 maxi -2
 rhs Mi33 -4 w439 -4
 rhs v941 -5 u726 2.5e-12
BOUNDS
 MI bnd x538
 UP bnd x538 0
 LO bnd u853 2.5
ENDATA
