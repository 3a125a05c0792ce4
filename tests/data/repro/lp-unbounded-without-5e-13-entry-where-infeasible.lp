MAX
  obj: 12.5
 Kc"DbpQtP!W - 1.7 w530 - 7 FolQYDir%~2 + 7 z719 - w261 
Subject To
  u376 : + 5 FolQYDir%~2 - 3 v323 + 3 w530 - 0.375 Kc"DbpQtP!W = 2
 w62:4 w261 - 3 Kc"DbpQtP!W <= 4
   x186 : 0.125 w261 = 7
  ~LF:4 z719 + 3 w261 <=
   2
 v72:+ 5e-13 w261 <= 2e-12
bounds
	-3 <= Kc"DbpQtP!W
 	0 <= FolQYDir%~2 <= 2.5
 -inf <= z719 <= 0
 0.5 <= v323 <= 7
End
