-- A text built by appending to it, as a log or a saved list is, as many
-- times as the first argument says (Lua's way to build one: the pieces
-- gathered, then joined).
local function build(n)
   local parts = {}
   for i = 0, n - 1 do
      parts[#parts + 1] = i .. ","
   end
   return #table.concat(parts)
end
print(build(tonumber(arg[1])))
