local function intLoop(n)
   local acc = 0
   for i = 0, n - 1 do
      acc = (acc ~ (i << 3)) % 1000003 | (i & 255)
   end
   return acc
end
print(intLoop(10000000))
