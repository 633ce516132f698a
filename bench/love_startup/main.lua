-- Peer for the start-up benchmark: LÖVE drawing one frame of text, then waiting for the window
-- to be closed. The stock main loop would redraw and sleep every millisecond; this one draws
-- once and afterwards only when an event arrives.
function love.run()
    local font = love.graphics.newFont(20)
    local function draw()
        love.graphics.clear(0.25, 0.35, 0.5)
        love.graphics.setFont(font)
        love.graphics.print("Hello from LOVE", 40, 40)
        love.graphics.present()
    end
    draw()
    return function()
        if love.event.wait() == "quit" then
            return 0
        end
        draw()
    end
end
