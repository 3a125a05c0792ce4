\ both primal and dual infeasible
Minimize
 obj: - x - y
Subject To
 c1: x - y >= 1
 c2: x - y <= 0
Bounds
 x free
 y free
End
