local function floatLoop(n)
   local x, y = 0.0, 1.0
   for i = 0, n - 1 do
      x = x + y * 0.5 - i / 3
      y = y * 1.0001
      if y > 2 then y = 1.0 end
      if x > 1000 then x = x / 7 end
   end
   return x
end
print(string.format("%g", floatLoop(5000000)))
