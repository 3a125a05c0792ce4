NAME cancel251
ROWS
 N obj
 G r0
 G r1
COLUMNS
 z obj 1000.0
 z r0 1.0
 w obj 1.0
 w r1 1.0
 x1 r0 1.0
 x2 r0 -1.0
RHS
 rhs r0 1.0
 rhs r1 -5.0
BOUNDS
 UP bnd z 10.0
 UP bnd w 1000.0
 FX bnd x1 2251799813685248.0
 FX bnd x2 2251799813685248.0
ENDATA
