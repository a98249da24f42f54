-- The bounce benchmark in LOVE: the game of ../bounce.cs. 2,000 8 x 8
-- sprites move 16 ms of game time a frame, bounce off the window's edges
-- (counted) and, unless the case is "move", off each other: a grid of 16 x 16
-- cells finds the overlapping pairs, each pair calls onCollision on both
-- sprites (one added to a field and a global), is pushed apart and bounced.
-- Every sprite is drawn each frame over the cleared window, tinted in the
-- "tinted" case. Prints the same lines as the engine's game.
--    love love IMAGE [game|tinted|move] [FRAMES] [WARMUP]
local image, case, frames, warmup
local count, size, half = 2000, 8, 4
local width, height = 800, 600
local cellSize = 16
local columns, rows = math.ceil(width / cellSize), math.ceil(height / cellSize)
local sprites = {}
local hits, walls = 0, 0
local frame, startHits, startWalls, startTime = 0, 0, 0, 0
-- Per cell, the sprites whose centre lies in it; reused every frame.
local cells, cellCounts = {}, {}
-- The cells after a cell: right, and the three of the row below.
local after = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}}

function love.load(args)
   image = love.graphics.newImage(love.filesystem.newFileData(assert(io.open(args[1], "rb")):read("*a"), "ball.png"))
   image:setFilter("nearest", "nearest")
   case = args[2] or "game"
   frames = tonumber(args[3] or 600)
   warmup = tonumber(args[4] or 120)
   love.graphics.setBackgroundColor(16 / 255, 24 / 255, 48 / 255)
   -- The same places, speeds and tints as the engine's script.
   for i = 0, count - 1 do
      sprites[#sprites + 1] = {
         x = 8 + (i % 50) * 16, y = 7.5 + math.floor(i / 50) * 15,
         vx = (i * 37) % 121 - 60, vy = (i * 91) % 101 - 50, hits = 0,
         r = 0.5 + (i % 5) * 0.125, g = 0.5 + (i % 3) * 0.25, b = 0.5 + (i % 2) * 0.5,
      }
   end
   for c = 1, columns * rows do
      cells[c] = {}
      cellCounts[c] = 0
   end
end

local function onCollision(this, other)
   this.hits = this.hits + 1
   hits = hits + 1
end

-- One overlapping pair: both are told, pushed apart along the axis of the
-- smaller overlap, and each one moving towards the other bounces.
local function collide(a, b)
   local dx, dy = a.x - b.x, a.y - b.y
   local ox, oy = size - math.abs(dx), size - math.abs(dy)
   if ox <= 0 or oy <= 0 then
      return
   end
   onCollision(a, b)
   onCollision(b, a)
   local nx, ny, depth = 0, 0, 0
   if ox < oy then
      nx, depth = dx < 0 and -1 or 1, ox
   else
      ny, depth = dy < 0 and -1 or 1, oy
   end
   a.x, a.y = a.x + nx * depth * 0.5, a.y + ny * depth * 0.5
   b.x, b.y = b.x - nx * depth * 0.5, b.y - ny * depth * 0.5
   local pa = a.vx * nx + a.vy * ny
   if pa < 0 then
      a.vx, a.vy = a.vx - 2 * pa * nx, a.vy - 2 * pa * ny
   end
   local pb = b.vx * nx + b.vy * ny
   if pb > 0 then
      b.vx, b.vy = b.vx - 2 * pb * nx, b.vy - 2 * pb * ny
   end
end

local function cellOf(s)
   local cx = math.min(columns - 1, math.max(0, math.floor(s.x / cellSize)))
   local cy = math.min(rows - 1, math.max(0, math.floor(s.y / cellSize)))
   return cx, cy
end

function love.update()
   local dt = 0.016
   for _, s in ipairs(sprites) do
      s.x, s.y = s.x + s.vx * dt, s.y + s.vy * dt
      if s.x - half < 0 or s.x + half > width then
         s.x = math.min(width - half, math.max(half, s.x))
         s.vx = -s.vx
         walls = walls + 1
      end
      if s.y - half < 0 or s.y + half > height then
         s.y = math.min(height - half, math.max(half, s.y))
         s.vy = -s.vy
         walls = walls + 1
      end
   end
   if case == "move" then
      return
   end
   for c = 1, columns * rows do
      cellCounts[c] = 0
   end
   for _, s in ipairs(sprites) do
      local cx, cy = cellOf(s)
      local c = cy * columns + cx + 1
      local n = cellCounts[c] + 1
      cellCounts[c] = n
      cells[c][n] = s
   end
   -- Each pair once: a sprite meets the later sprites of its own cell and
   -- all sprites of the four cells after it (right, and the row below).
   for cy = 0, rows - 1 do
      for cx = 0, columns - 1 do
         local c = cy * columns + cx + 1
         local list, n = cells[c], cellCounts[c]
         for i = 1, n do
            local a = list[i]
            for j = i + 1, n do
               collide(a, list[j])
            end
            for _, d in ipairs(after) do
               local nx, ny = cx + d[1], cy + d[2]
               if nx >= 0 and nx < columns and ny < rows then
                  local other = ny * columns + nx + 1
                  local otherList = cells[other]
                  for j = 1, cellCounts[other] do
                     collide(a, otherList[j])
                  end
               end
            end
         end
      end
   end
end

local function mostHits()
   local most = 0
   for _, s in ipairs(sprites) do
      most = math.max(most, s.hits)
   end
   return most
end

function love.draw()
   local tinted = case == "tinted"
   for _, s in ipairs(sprites) do
      if tinted then
         love.graphics.setColor(s.r, s.g, s.b)
      end
      love.graphics.draw(image, s.x, s.y, 0, 1, 1, half, half)
   end
   if tinted then
      love.graphics.setColor(1, 1, 1)
   end
   frame = frame + 1
   if frame == warmup then
      startHits, startWalls, startTime = hits, walls, love.timer.getTime()
      io.write(string.format("bounce %s: counting\n", case))
      io.flush()
   elseif frame == warmup + frames then
      local ms = (love.timer.getTime() - startTime) * 1000 / frames
      io.write(string.format("bounce %s: %d frames, %g ms/frame, %g callbacks/frame, %g walls/frame\n",
                             case, frames, ms, (hits - startHits) / frames, (walls - startWalls) / frames))
      io.flush()
      -- After the line the runner times the frames by.
      io.write(string.format("bounce %s: most hits %d\n", case, mostHits()))
      io.flush()
   elseif frame == warmup + frames + 20 then
      love.event.quit()
   end
end

-- A benchmark that fails says so and ends instead of showing LOVE's error
-- screen until the runner's timeout.
function love.errorhandler(message)
   io.stderr:write("bounce: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
   os.exit(1)
end
