\ max x + y; 1e12 x - 1e12 y + 1e12 w + z = 1 with w and z fixed at 1: their parts leave 1e12 (x - y) = -1e12, so y = x + 1 and the optimum is 5 at (2, 3)
Maximize
 obj: x + y + 0 w + 0 z
Subject To
 c1: 1000000000000 x - 1000000000000 y + 1000000000000 w + z = 1
Bounds
 0 <= x <= 3
 0 <= y <= 3
 w = 1
 z = 1
Generals
 x y w z
End
