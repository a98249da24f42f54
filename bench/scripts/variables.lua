counter = 0
step = 3
local function touch(n)
   local a, b = 1, 2
   for i = 0, n - 1 do
      counter = counter + step
      a = b + a
      b = a - b
      if a > 100000 then a = 1; b = 2 end
   end
   return counter + a
end
print(touch(5000000))
