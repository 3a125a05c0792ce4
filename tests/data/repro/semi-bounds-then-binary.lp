min
 obj: - x - y
st
 c1: x + y <= 10
bounds
 y <= 1
 2 <= x <= 3
semi-continuous
 x
binary
 x
end
