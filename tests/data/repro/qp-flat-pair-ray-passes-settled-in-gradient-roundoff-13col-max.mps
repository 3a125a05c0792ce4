NAME planted
OBJSENSE
  MAX
ROWS
 N obj
 L r0
 E r1
COLUMNS
 x0 obj 0.109375
 x0 r0 1.5
 x1 obj 0.015625
 x2 obj -0.09375
 x2 r1 -3.0
 x3 obj 0.140625
 x3 r0 2.75
 x4 obj 0.109375
 x4 r0 -1.75
 x5 obj -0.390625
 x5 r1 -2.0
 x6 obj -0.03125
 x7 obj -0.046875
 x8 obj 0.34375
 x9 obj -0.09375
 x9 r0 1.0
 x10 obj 0.078125
 x11 obj -0.484375
 x12 obj 0.421875
RHS
 rhs r0 -1.96875
 rhs r1 0.875
BOUNDS
 LO bnd x0 -2.125
 UP bnd x0 1.625
 LO bnd x1 1.0
 UP bnd x1 1.75
 FR bnd x2
 FR bnd x3
 MI bnd x4
 UP bnd x4 2.625
 FR bnd x5
 LO bnd x6 -1.375
 UP bnd x6 -0.375
 FR bnd x7
 FR bnd x8
 LO bnd x9 0.5
 UP bnd x9 4.5
 LO bnd x10 -1.75
 FX bnd x11 -1.875
 LO bnd x12 0.125
 UP bnd x12 3.125
QUADOBJ
 x0 x0 -0.625
 x1 x1 -0.5
 x2 x2 -1.75
 x3 x3 -1704929620.25
 x4 x2 -1.125
 x4 x3 -0.375
 x4 x4 -2.75
 x5 x0 -0.75
 x5 x1 -0.25
 x5 x2 1.5
 x5 x3 -1.875
 x5 x4 0.5
 x5 x5 -4.0
 x6 x0 0.25
 x6 x2 1.0
 x6 x3 -2.25
 x6 x4 0.75
 x6 x5 -2.625
 x6 x6 -3.5
 x7 x0 -0.75
 x7 x2 1.5
 x7 x3 852464810.125
 x7 x4 2.25
 x7 x5 -1.125
 x7 x6 0.375
 x7 x7 -426232407.875
 x8 x0 0.25
 x8 x1 -0.5
 x8 x2 0.125
 x8 x3 -1.875
 x8 x4 -1.0
 x8 x5 -1.5
 x8 x6 -1.5
 x8 x7 1.5
 x8 x8 -2.75
 x9 x0 -0.25
 x9 x2 -0.5
 x9 x8 0.5
 x9 x9 -0.5
 x10 x0 0.75
 x10 x2 -1.5
 x10 x3 -852464810.125
 x10 x4 -2.25
 x10 x5 1.125
 x10 x6 -0.375
 x10 x7 426232407.875
 x10 x8 -1.5
 x10 x10 -426232407.875
 x11 x0 -0.25
 x11 x1 0.75
 x11 x2 -0.25
 x11 x3 0.375
 x11 x5 0.75
 x11 x6 0.875
 x11 x7 -0.375
 x11 x8 1.0
 x11 x10 0.375
 x11 x11 -1.5
 x12 x2 -1.0
 x12 x3 0.75
 x12 x4 -0.875
 x12 x5 1.25
 x12 x6 1.0
 x12 x7 0.75
 x12 x8 0.875
 x12 x9 -0.5
 x12 x10 -0.75
 x12 x12 -1.25
ENDATA
