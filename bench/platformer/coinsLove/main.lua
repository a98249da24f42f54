-- The coin level benchmark in LOVE: the game of ../coins.cs. The level's
-- solid tiles are fixtures of one static body, each coin a static body with
-- one sensor fixture, the player a dynamic body with its corners cut, all in
-- one love.physics world pulling down at 900 units a second squared and
-- stepped 16 ms a frame. The world's begin-contact callback takes a coin the
-- player touches (counted, and its body destroyed after the step); its
-- pre-solve callback, raised for every touching contact with a tile each
-- step, keeps the player walking as the engine's "onCollision" does, and
-- turns it round at walls. Each frame the visible tiles and coins are drawn
-- through a camera that follows the player. Prints the same lines as the
-- engine's game.
--    love coinsLove TILE COIN [WIDTH] [FRAMES] [WARMUP] [COINS]
local tileImage, coinImage, wide, frames, warmup, coinCount
local tile, high, speed = 20, 30, 80
local width, height = 800, 600
local world, player, solid = nil, nil, {}
local coins, across, coinY = {}, 0, 0
local taken, gone, going = 0, {}, {}
local frame, startTaken, startTime = 0, 0, 0

local function loadImage(path)
   local image = love.graphics.newImage(love.filesystem.newFileData(assert(io.open(path, "rb")):read("*a"), path))
   image:setFilter("nearest", "nearest")
   return image
end

local function isPlayer(fixture)
   return fixture:getUserData() == player
end

local function beginContact(a, b, contact)
   local coin = a:isSensor() and a or b:isSensor() and b or nil
   if coin and isPlayer(coin == a and b or a) then
      local index = coin:getUserData()
      if not gone[index] then
         gone[index] = true
         going[#going + 1] = index
         taken = taken + 1
      end
   end
end

-- The player's contact with a tile, the normal pointing from the tile to
-- the player.
local function preSolve(a, b, contact)
   local nx, ny = contact:getNormal()
   if isPlayer(a) then
      -- The normal points from a to b: from the player to the tile.
      nx, ny = -nx, -ny
   elseif not isPlayer(b) then
      return
   end
   local body = player.body
   local _, vy = body:getLinearVelocity()
   if ny < -0.5 then
      body:setLinearVelocity(player.direction * speed, vy)
   elseif nx * player.direction < -0.5 then
      player.direction = -player.direction
      body:setLinearVelocity(player.direction * speed, vy)
   end
end

local function makeSolid(body, x, y)
   solid[y * wide + x] = true
   love.physics.newFixture(body, love.physics.newRectangleShape((x + 0.5) * tile, (y + 0.5) * tile, tile, tile))
end

function love.load(args)
   tileImage = loadImage(args[1])
   coinImage = loadImage(args[2])
   wide = tonumber(args[3] or 10000)
   frames = tonumber(args[4] or 600)
   warmup = tonumber(args[5] or 120)
   coinCount = tonumber(args[6] or 10000)
   love.graphics.setBackgroundColor(16 / 255, 24 / 255, 48 / 255)
   world = love.physics.newWorld(0, 900, false)
   world:setCallbacks(beginContact, nil, preSolve, nil)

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

   -- The same coins, each a sensor of its own.
   local floor = (high - 2) * tile
   across = (wide - 2) * tile / coinCount
   coinY = floor - 10
   local square = love.physics.newRectangleShape(8, 8)
   for i = 0, coinCount - 1 do
      local body = love.physics.newBody(world, tile + (i + 0.5) * across, coinY, "static")
      local fixture = love.physics.newFixture(body, square)
      fixture:setSensor(true)
      fixture:setUserData(i)
      coins[i] = body
   end

   -- The same player, place and speed.
   local hw, hh = 6, 8
   local shape = love.physics.newPolygonShape(-0.8 * hw, -hh, 0.8 * hw, -hh, hw, -0.8 * hh, hw, 0.8 * hh,
                                              0.8 * hw, hh, -0.8 * hw, hh, -hw, 0.8 * hh, -hw, -0.8 * hh)
   local body = love.physics.newBody(world, tile * 3, floor - 40, "dynamic")
   body:setFixedRotation(true)
   body:setSleepingAllowed(false)
   player = {body = body, direction = 1}
   local fixture = love.physics.newFixture(body, shape)
   fixture:setFriction(0)
   fixture:setUserData(player)
   body:setLinearVelocity(speed, 0)
end

function love.update()
   world:update(0.016)
   -- Bodies go once the step that touched them is over.
   for k = #going, 1, -1 do
      local index = going[k]
      coins[index]:destroy()
      coins[index] = nil
      going[k] = nil
   end
end

function love.draw()
   local cx, cy = player.body:getPosition()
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
   -- The coins stand in order along the level: those in view are a run of
   -- indices.
   if coinY + 4 >= top and coinY - 4 <= top + height then
      local cs = 8 / coinImage:getWidth()
      local first = math.max(0, math.floor((left - 4 - tile) / across - 0.5))
      local last = math.min(coinCount - 1, math.ceil((left + width + 4 - tile) / across - 0.5))
      for i = first, last do
         if coins[i] then
            love.graphics.draw(coinImage, tile + (i + 0.5) * across - 4, coinY - 4, 0, cs, cs)
         end
      end
   end
   love.graphics.pop()

   frame = frame + 1
   if frame == warmup then
      startTaken, startTime = taken, love.timer.getTime()
      io.write(string.format("coins %d: counting\n", wide))
      io.flush()
   elseif frame == warmup + frames then
      local ms = (love.timer.getTime() - startTime) * 1000 / frames
      io.write(string.format("coins %d: %d frames, %g ms/frame, %d coins taken, %d in all\n", wide, frames, ms,
                             taken - startTaken, taken))
      io.flush()
      -- After the line the runner times the frames by.
      io.write(string.format("coins %d: player at %d %d\n", wide, math.floor(cx), math.floor(cy)))
      io.flush()
   elseif frame == warmup + frames + 20 then
      love.event.quit()
   end
end

-- A benchmark that fails says so and ends instead of showing LOVE's error
-- screen until the runner's timeout.
function love.errorhandler(message)
   io.stderr:write("coins: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
   os.exit(1)
end
