-- A game's frame update of many moving things: every frame each thing's
-- position fields move by its velocity fields (fractions, as positions are).
local function makeThings(n)
   local set = {}
   for i = 0, n - 1 do
      set[i] = {x = (i % 100) * 0.25, y = 10.5, vx = (i % 7) * 0.5 - 1.5, vy = 0.25 - (i % 3) * 0.5}
   end
   return set
end

local function update(set, n, dt)
   for i = 0, n - 1 do
      local o = set[i]
      o.x = o.x + o.vx * dt
      o.y = o.y + o.vy * dt
   end
end

local function run(things, frames)
   local set = makeThings(things)
   for f = 0, frames - 1 do update(set, things, 0.5) end
   local sum = 0
   for i = 0, things - 1 do
      local o = set[i]
      sum = sum + o.x + o.y
   end
   return sum
end
print(string.format("%g", run(1000, 100)))
