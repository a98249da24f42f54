-- Units that take hits: a hit reads the unit's armour, takes what gets
-- through off its health and asks the unit whether it still stands; a fallen
-- unit gets up again.
local Unit = {}
Unit.__index = Unit

function Unit.hit(self, damage)
   local taken = damage - self.armour
   if taken > 0 then
      self.health = self.health - taken
   end
   if self:isAlive() then
      return 1
   end
   self.health = self.maxHealth
   self.falls = self.falls + 1
   return 0
end

function Unit.isAlive(self)
   return self.health > 0
end

local function fight(n)
   local a = setmetatable({health = 500, maxHealth = 500, armour = 2, falls = 0}, Unit)
   local b = setmetatable({health = 800, maxHealth = 800, armour = 4, falls = 0}, Unit)
   local standing = 0
   for i = 0, n - 1 do
      standing = standing + a:hit(i % 9)
      standing = standing + b:hit(i % 13)
   end
   return standing .. " " .. a.falls .. " " .. b.falls .. " " .. a.health .. " " .. b.health
end
print(fight(250000))
