-- The platformer benchmark in LOVE: the game of ../platformer.cs. The level's
-- solid tiles are fixtures of one static body, the 50 walkers dynamic bodies
-- with their corners cut (they pass through each other), all in one
-- love.physics world pulling down at 900 units a second squared and stepped
-- 16 ms a frame. The world's pre-solve callback, raised for every touching
-- contact each step, does the game's side as the engine's "onCollision"
-- does: a contact from below after a frame without one is a landing; on the
-- ground a walker walks on, or jumps when its time has come; against a wall
-- it turns round. Each frame the visible tiles and walkers are drawn through
-- a camera that follows the first walker. Prints the same lines as the
-- engine's game.
--    love love TILE WALKER [WIDTH] [FRAMES] [WARMUP]
local tileImage, walkerImage, wide, frames, warmup
local count, tile, high, speed, jump = 50, 20, 30, 80, 480
local width, height = 800, 600
local world, walkers, solid = nil, {}, {}
local landings, jumps, turns = 0, 0, 0
local frame, startLandings, startJumps, startTurns, startTime = 0, 0, 0, 0, 0

local function loadImage(path)
   local image = love.graphics.newImage(love.filesystem.newFileData(assert(io.open(path, "rb")):read("*a"), path))
   image:setFilter("nearest", "nearest")
   return image
end

-- A walker's contact with a tile, the normal pointing from the tile to the
-- walker.
local function onContact(walker, nx, ny)
   local body = walker.body
   if ny < -0.5 then
      -- Standing on a tile.
      if walker.lastGround < frame - 1 then
         landings = landings + 1
      end
      walker.lastGround = frame
      local _, vy = body:getLinearVelocity()
      if frame >= walker.nextJump then
         walker.nextJump = frame + 45 + (walker.index * 13) % 40
         jumps = jumps + 1
         vy = -jump
      end
      body:setLinearVelocity(walker.direction * speed, vy)
   elseif nx * walker.direction < -0.5 then
      -- Against a wall it walks into.
      walker.direction = -walker.direction
      turns = turns + 1
      local _, vy = body:getLinearVelocity()
      body:setLinearVelocity(walker.direction * speed, vy)
   end
end

local function preSolve(a, b, contact)
   local nx, ny = contact:getNormal()
   local walker = a:getUserData()
   if walker then
      -- The normal points from a to b: from the walker to the tile.
      onContact(walker, -nx, -ny)
   else
      onContact(b:getUserData(), nx, ny)
   end
end

local function makeSolid(body, x, y)
   solid[y * wide + x] = true
   love.physics.newFixture(body, love.physics.newRectangleShape((x + 0.5) * tile, (y + 0.5) * tile, tile, tile))
end

function love.load(args)
   tileImage = loadImage(args[1])
   walkerImage = loadImage(args[2])
   wide = tonumber(args[3] or 1000)
   frames = tonumber(args[4] or 600)
   warmup = tonumber(args[5] or 120)
   love.graphics.setBackgroundColor(16 / 255, 24 / 255, 48 / 255)
   world = love.physics.newWorld(0, 900, false)
   world:setCallbacks(nil, nil, preSolve, nil)

   -- The same level as the engine's script.
   local level = love.physics.newBody(world, 0, 0, "static")
   for x = 0, wide - 1 do
      makeSolid(level, x, high - 2)
      makeSolid(level, x, high - 1)
   end
   for y = 0, high - 3 do
      makeSolid(level, 0, y)
      makeSolid(level, wide - 1, y)
   end
   local block = 0
   while block * 10 + 3 < wide - 1 do
      local row = 22 + (block * 3) % 4
      local x = block * 10 + 3
      while x < block * 10 + 6 + block % 4 and x < wide - 1 do
         makeSolid(level, x, row)
         x = x + 1
      end
      block = block + 1
   end

   -- The same walkers, places and speeds.
   local across = (wide - 2) * tile / count
   local hw, hh = 6, 8
   local shape = love.physics.newPolygonShape(-0.8 * hw, -hh, 0.8 * hw, -hh, hw, -0.8 * hh, hw, 0.8 * hh,
                                              0.8 * hw, hh, -0.8 * hw, hh, -hw, 0.8 * hh, -hw, -0.8 * hh)
   for i = 0, count - 1 do
      local body = love.physics.newBody(world, tile + (i + 0.5) * across, 100 + (i % 7) * 20, "dynamic")
      body:setFixedRotation(true)
      body:setSleepingAllowed(false)
      local fixture = love.physics.newFixture(body, shape)
      fixture:setFriction(0)
      fixture:setGroupIndex(-1)
      local walker = {body = body, index = i, direction = i % 2 == 1 and -1 or 1, nextJump = 30 + i % 20,
                      lastGround = -10}
      fixture:setUserData(walker)
      body:setLinearVelocity(walker.direction * speed, 0)
      walkers[#walkers + 1] = walker
   end
end

function love.update()
   world:update(0.016)
end

function love.draw()
   local cx, cy = walkers[1].body:getPosition()
   local left, top = cx - width / 2, cy - height / 2
   love.graphics.push()
   love.graphics.translate(-left, -top)
   local scale = tile / tileImage:getWidth()
   for y = math.max(0, math.floor(top / tile)), math.min(high - 1, math.floor((top + height) / tile)) do
      for x = math.max(0, math.floor(left / tile)), math.min(wide - 1, math.floor((left + width) / tile)) do
         if solid[y * wide + x] then
            love.graphics.draw(tileImage, x * tile, y * tile, 0, scale, scale)
         end
      end
   end
   local sx, sy = 12 / walkerImage:getWidth(), 16 / walkerImage:getHeight()
   for _, walker in ipairs(walkers) do
      local x, y = walker.body:getPosition()
      if x + 6 >= left and x - 6 <= left + width and y + 8 >= top and y - 8 <= top + height then
         love.graphics.draw(walkerImage, x - 6, y - 8, 0, sx, sy)
      end
   end
   love.graphics.pop()

   frame = frame + 1
   if frame == warmup then
      startLandings, startJumps, startTurns, startTime = landings, jumps, turns, love.timer.getTime()
      io.write(string.format("platformer %d: counting\n", wide))
      io.flush()
   elseif frame == warmup + frames then
      local ms = (love.timer.getTime() - startTime) * 1000 / frames
      io.write(string.format("platformer %d: %d frames, %g ms/frame, %d landings, %d jumps, %d turns\n", wide, frames,
                             ms, landings - startLandings, jumps - startJumps, turns - startTurns))
      io.flush()
      -- After the line the runner times the frames by.
      io.write(string.format("platformer %d: followed walker at %d %d\n", wide, math.floor(cx), math.floor(cy)))
      io.flush()
   elseif frame == warmup + frames + 20 then
      love.event.quit()
   end
end

-- A benchmark that fails says so and ends instead of showing LOVE's error
-- screen until the runner's timeout.
function love.errorhandler(message)
   io.stderr:write("platformer: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
   os.exit(1)
end
