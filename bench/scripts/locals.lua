local function locals(n)
   local a, b, c = 1, 2, 0
   for i = 0, n - 1 do
      c = a + b * 2 - c
      a = b
      b = c % 1000
   end
   return a + b + c
end
print(locals(5000000))
