Minimize
 obj: x2 + x3
Subject To
 r1: x1 + x2 = 1
 r2: - x1 + x3 = 0
Bounds
 0 <= x1 <= 10
 0 <= x2 <= 10
 0 <= x3 <= 10
End
