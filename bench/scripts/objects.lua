-- Objects made, named, found by name and deleted, as a game's entities are.
local byName, byId, nextId = {}, {}, 1
local function new(name, hp)
   local o = {id = nextId, name = name, hp = hp}
   nextId = nextId + 1
   byId[o.id] = o
   byName[name] = o
   return o
end
local function delete(o)
   byId[o.id] = nil
   byName[o.name] = nil
end
local function churn(n)
   local found = 0
   for i = 0, n - 1 do
      new("Thing" .. i, i)
      local o = byName["Thing" .. i]
      if o then found = found + o.hp end
      if i >= 100 then delete(byName["Thing" .. (i - 100)]) end
   end
   return found
end
print(churn(100000))
