-- The collision cases of ../contacts.cs in LOVE: the level's solid tiles are
-- fixtures of one static body, the box a dynamic body with its corners cut,
-- turning fixed and without friction, in a love.physics world pulling down at
-- 1100 units a second squared. Before each step the controller sets the
-- box's x speed; after it the game measures how deep the box stands in any
-- solid and keeps the deepest. Prints the same lines as the engine's game.
-- TILE is the engine's tile picture, which this side, drawing nothing, leaves
-- alone.
--    love love TILE [wall|hitch|slope] [FRAMES]
local tile = 20
local shape = {-0.9, -1, 0.9, -1, 1, -0.7, 1, 0.7, 0.9, 1, -0.9, 1, -1, 0.7, -1, -0.7}

-- How far apart the two convex polygons (flat lists of x, y) must move to
-- part: the least overlap along the edge normals of both, 0 when one of them
-- separates them.
local function overlapAlong(a, b, nx, ny)
   local low, high = {}, {}
   for side, poly in ipairs({a, b}) do
      for i = 1, #poly, 2 do
         local p = poly[i] * nx + poly[i + 1] * ny
         low[side] = math.min(low[side] or p, p)
         high[side] = math.max(high[side] or p, p)
      end
   end
   return math.min(high[1] - low[2], high[2] - low[1])
end

local function depth(a, b)
   local least
   for _, poly in ipairs({a, b}) do
      local n = #poly / 2
      for i = 0, n - 1 do
         local j = (i + 1) % n
         local nx = poly[2 * j + 2] - poly[2 * i + 2]
         local ny = poly[2 * i + 1] - poly[2 * j + 1]
         local length = math.sqrt(nx * nx + ny * ny)
         local overlap = overlapAlong(a, b, nx / length, ny / length)
         if overlap <= 0 then
            return 0
         end
         least = math.min(least or overlap, overlap)
      end
   end
   return least
end

function love.load(args)
   local case = args[2] or "wall"
   local frames = tonumber(args[3] or 90)
   local world = love.physics.newWorld(0, 1100, false)
   local level = love.physics.newBody(world, 0, 0, "static")
   local solids = {}

   -- The same level as the engine's script.
   local function solid(x, y, slope)
      local left, top = x * tile, y * tile
      local right, bottom = left + tile, top + tile
      local poly
      if slope then
         poly = {left, top, right, bottom, left, bottom}
      else
         poly = {left, top, right, top, right, bottom, left, bottom}
      end
      solids[#solids + 1] = poly
      love.physics.newFixture(level, love.physics.newPolygonShape(unpack(poly)))
   end
   for x = 0, 29 do
      solid(x, 8, false)
   end
   local startX, startY, speed
   if case == "slope" then
      for x = 0, 1 do
         for y = 5, 7 do
            solid(x, y, false)
         end
      end
      solid(2, 6, false)
      solid(2, 7, false)
      solid(3, 7, false)
      for i = 0, 2 do
         solid(2 + i, 5 + i, true)
      end
      startX, startY, speed = 20, 89, 100
   else
      solid(10, 7, false)
      startX, startY, speed = 150, 139, 150
   end

   local points = {}
   for i = 1, #shape, 2 do
      points[i], points[i + 1] = 7 * shape[i], 11 * shape[i + 1]
   end
   local box = love.physics.newBody(world, startX, startY, "dynamic")
   box:setFixedRotation(true)
   box:setSleepingAllowed(false)
   local fixture = love.physics.newFixture(box, love.physics.newPolygonShape(unpack(points)))
   fixture:setFriction(0)
   box:setLinearVelocity(speed, 0)

   local deepest, deepestFrame = 0, 0
   local function measure(frame)
      local x, y = box:getPosition()
      local poly = {}
      for i = 1, #points, 2 do
         poly[i], poly[i + 1] = x + points[i], y + points[i + 1]
      end
      for _, s in ipairs(solids) do
         local d = depth(poly, s)
         if d > deepest then
            deepest, deepestFrame = d, frame
         end
      end
   end

   -- As in the engine, a body's first frame moves nothing.
   for frame = 1, frames + 1 do
      if frame > 1 then
         world:update((case == "hitch" and frame == 10) and 0.2 or 0.016)
      end
      measure(frame)
      if frame == 1 then
         io.write(string.format("contacts %s: counting\n", case))
         io.flush()
      end
      local _, vy = box:getLinearVelocity()
      box:setLinearVelocity(speed, vy)
   end
   local x, y = box:getPosition()
   io.write(string.format("contacts %s: %d frames, deepest %g at frame %d, box ends at right %g bottom %g\n", case,
                          frames, deepest, deepestFrame, x + 7, y + 11))
   io.flush()
   love.event.quit()
end

function love.errorhandler(message)
   io.stderr:write("contacts: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
   os.exit(1)
end
