local Acc = {}
Acc.__index = Acc
function Acc.add(self, v)
   self.count = self.count + 1
   return v + self.step
end

local o = setmetatable({step = 2, count = 0}, Acc)
local sum = 0
for i = 0, 999999 do sum = o:add(sum) end
print(sum .. " " .. o.count)
