-- The sprite benchmark in LOVE: the scene of ../sprites.cs, COUNT rotating
-- 32 x 32 sprites of one image, frames counted over SECONDS seconds after
-- WARMUP seconds, then "sprites COUNT: MS ms/frame over FRAMES frames".
--    love love IMAGE COUNT [SECONDS] [WARMUP]
local image, count, seconds, warmup
local sprites = {}
local frames, startFrames, startTime, loadTime, endTime = 0, nil, nil, nil, nil

function love.load(args)
   image = love.graphics.newImage(love.filesystem.newFileData(assert(io.open(args[1], "rb")):read("*a"), "sprite.png"))
   image:setFilter("nearest", "nearest")
   count = tonumber(args[2] or 1000)
   seconds = tonumber(args[3] or 5)
   warmup = tonumber(args[4] or 2)
   loadTime = love.timer.getTime()
   -- The same places and speeds as the engine's script.
   for i = 0, count - 1 do
      sprites[#sprites + 1] = {x = 16 + (i * 37) % 768, y = 16 + (i * 91) % 568, r = 0, w = math.rad(30 + (i % 7) * 20)}
   end
end

function love.update(dt)
   for _, s in ipairs(sprites) do
      s.r = s.r + s.w * dt
   end
end

function love.draw()
   for _, s in ipairs(sprites) do
      love.graphics.draw(image, s.x, s.y, s.r, 1, 1, 16, 16)
   end
   frames = frames + 1
   local now = love.timer.getTime()
   if not startTime then
      if now - loadTime >= warmup then
         startTime, startFrames = now, frames
         io.write(string.format("sprites %d: counting\n", count))
         io.flush()
      end
   elseif not endTime and now - startTime >= seconds then
      local n = frames - startFrames
      io.write(string.format("sprites %d: %g ms/frame over %d frames\n", count, (now - startTime) * 1000 / n, n))
      io.flush()
      endTime = now
   elseif endTime and now - endTime >= 0.3 then
      -- Still drawing while the runner read the process's CPU time.
      love.event.quit()
   end
end
