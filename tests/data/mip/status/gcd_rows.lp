\ no objective; 1e12 x - 1e12 y + z = 1 with z fixed at 0 and x, y integers >= 0: no integer point
Minimize
 obj: 0 x + 0 y + 0 z
Subject To
 c1: 1000000000000 x - 1000000000000 y + z = 1
Bounds
 0 <= z <= 0
Generals
 x y
End
