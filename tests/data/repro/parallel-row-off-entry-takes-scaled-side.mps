NAME PARROWOFF
OBJSENSE
    MAX
ROWS
 N obj
 L rs
 G rb
COLUMNS
 M0 'MARKER' 'INTORG'
 x0 obj 5
 x0 rs -3.1999999997
 x0 rb -320
 x1 obj 3
 x1 rs -1.9
 x1 rb -190
 x2 obj -3
 x2 rs -2.2
 x2 rb -220
 M1 'MARKER' 'INTEND'
RHS
 rhs rs -73010.5
 rhs rb -7301150
BOUNDS
 LO bnd x0 10000
 UP bnd x0 10003
 LO bnd x1 10000
 UP bnd x1 10003
 LO bnd x2 10000
 UP bnd x2 10003
ENDATA
