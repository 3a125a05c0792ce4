NAME s81
ROWS
 N obj
 L r0
 L r1
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 2
 x0 r0 1e-05
 x0 r1 -1000000000
 M1 'MARKER' 'INTEND'
 M2 'MARKER' 'INTORG'
 x1 obj -4
 x1 r1 4
 M3 'MARKER' 'INTEND'
 M4 'MARKER' 'INTORG'
 x2 obj 4
 x2 r0 -3
 x2 r1 -10
 M5 'MARKER' 'INTEND'
 M6 'MARKER' 'INTORG'
 x3 obj -3
 x3 r0 -1000000
 x3 r1 3e-05
 M7 'MARKER' 'INTEND'
RHS
 rhs r0 2000005.999987
 rhs r1 1000000020.49994
 rhs obj -3
BOUNDS
 LI bnd x0 -2
 UI bnd x0 -1
 BV bnd x1
 LI bnd x2 -2
 UI bnd x2 0
 LI bnd x3 -2
 UI bnd x3 -2
ENDATA
