-- A count kept in an object's field.
local function count(n)
   local o = {count = 0}
   for i = 0, n - 1 do
      o.count = o.count + 1
   end
   return o.count
end
print(count(900000))
