Minimize
 obj: + 2 x0 - 2 x2 - 3 x3
Subject To
 r0: - 1.7 x0 + 2 x2 = -2
 t0: + 1e-11 x0 >= 7e-11
Bounds
 x0 >= 0
 x1 >= 0
 -inf <= x2 <= 0
 x3 >= 0
End
