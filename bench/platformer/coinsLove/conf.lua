-- The window of the coin level benchmark: 800 x 600, no vertical sync, so
-- that frames run as fast as the machine draws them (as the engine's do).
function love.conf(t)
   t.window.title = "Coin level benchmark"
   t.window.width = 800
   t.window.height = 600
   t.window.vsync = 0
   t.modules.audio = false
   t.modules.sound = false
   t.modules.joystick = false
end
