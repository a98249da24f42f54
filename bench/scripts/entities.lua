-- A game's frame update of many moving things kept in a global array, as
-- games keep their entities: every frame each thing's position fields move
-- by its velocity fields.
ent = {}

local function makeThings(n)
   for i = 0, n - 1 do
      ent[i] = {x = (i % 100) * 0.25, y = 10.5, vx = (i % 7) * 0.5 - 1.5, vy = 0.25 - (i % 3) * 0.5}
   end
end

local function update(n, dt)
   for i = 0, n - 1 do
      ent[i].x = ent[i].x + ent[i].vx * dt
      ent[i].y = ent[i].y + ent[i].vy * dt
   end
end

local function run(things, frames)
   makeThings(things)
   for f = 0, frames - 1 do update(things, 0.5) end
   local sum = 0
   for i = 0, things - 1 do
      sum = sum + ent[i].x + ent[i].y
   end
   return sum
end
print(string.format("%g", run(1000, 100)))
