minimize
 obj: x0 + y
subject to
 r0: x0 + y >= 1
bounds
 10 <= x0 <= 3
binaries
 y
semi-continuous
 x0
end
