Minimize
 obj: - 6.0 x0 - 3.0 x1 - 2.0 x2 - 1.0 x3 + 4.0
Subject To
 r0: + 5.0 x2 - 1.0 x3 <= 15.0
 q0: + 5.0 x2 - 1.0 x3 >= 10.0
 r1: - 2.0 x0 + 3.0 x1 - 1.0 x3 = -11.0
 r2: + 1.0 x2 - 10000000.0 x3 <= 0.0
Bounds
 3.7 <= x0 <= 9.7
 0.0 <= x1 <= 1.0
 3.0 <= x2 <= 5.0
General
 x0
 x1
 x2
Binary
 x3
End
