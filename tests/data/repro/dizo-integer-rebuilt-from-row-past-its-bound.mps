NAME dizoint
OBJSENSE
    MAX
ROWS
 N obj
 E r0
 G r1
COLUMNS
    MARKER0 'MARKER' 'INTORG'
    x0 r0 12.0
    x1 obj -6.0
    x1 r0 12.0
    x1 r1 8.0
    MARKER1 'MARKER' 'INTEND'
RHS
    rhs r0 96.000001
    rhs r1 5.0
BOUNDS
 UP bnd x0 5.0
 UP bnd x1 6.0
ENDATA
