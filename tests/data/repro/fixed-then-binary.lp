min
 obj: - x - y
st
 c1: x + y <= 10
bounds
 y <= 1
 x = 3
binary
 x
end
