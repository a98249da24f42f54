local Acc = {}
Acc.__index = Acc
function Acc.add(self, v) return v + 1 end

local o = setmetatable({}, Acc)
local sum = 0
for i = 0, 299999 do sum = o:add(sum) end
print(sum)
