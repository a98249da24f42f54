local function build(n)
   local total = 0
   for i = 0, n - 1 do
      local s = ""
      for j = 0, 19 do
         s = s .. "item" .. j .. " " .. i .. ","
      end
      total = total + #s
   end
   return total
end
print(build(50000))
