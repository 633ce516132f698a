-- Peer for the start-up benchmark: an 800 x 600 window with LÖVE's stock modules.
function love.conf(t)
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.window.title = "LOVE startup"
end
