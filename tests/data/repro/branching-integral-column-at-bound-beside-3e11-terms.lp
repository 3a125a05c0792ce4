\ min at (3, 7, 3, 1, -2): -71; every point of the boxes is an integer one
Minimize
 obj: - 4.0 x0 - 7.0 x1 + 2.0 x2 - 8.0 x3 + 4.0 x4
Subject To
 r0:  300000000000.0 x0 - 300000000000.0 x1 + 1.0 x2 <= -899999999999.0
 r1: 3.0 <= - 7.0 x0 + 5.0 x1 - 6.0 x2 + 7.0 x3 <= 6.0
Bounds
 3.0 <= x0 <= 8.0
 6.0 <= x1 <= 7.0
 0.0 <= x2 <= 3.0
 1.0 <= x3 <= 3.0
 -2.0 <= x4 <= 0.0
General
 x0 x1 x2 x3 x4
End
