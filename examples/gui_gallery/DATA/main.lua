-- The GUI gallery, run by `vla run examples/gui_gallery`: a settings screen built from GUI data
-- (gui/settings.xml) that uses every element class. This script draws the frame, answers the
-- events the data names, draws the list cells, the frame-rate readout, the volume fill and the
-- rule under the title, and draws the pointer. Escape (the Cancel button's hot key) quits; F9
-- saves a screenshot (screenshotN.bmp beside DATA, in full-screen mode).
-- VLA_EXAMPLE_FRAMES=N ends the run after N frames (the smoke test does);
-- VLA_GALLERY_SCREENSHOT=N saves a screenshot in frame N (the README picture is made so).
-- The script host opens the base, math, io and os libraries only: no string or table library.

local frameLimit = tonumber(os.getenv("VLA_EXAMPLE_FRAMES") or "")
local screenshotFrame = tonumber(os.getenv("VLA_GALLERY_SCREENSHOT") or "")
local KEY_F9 = 67
local frames = 0
local quit = false

local FONT = "FNT_FONT1"
local TEXT = {0.91, 0.925, 0.965}      -- text on panels
local SECONDARY = {0.604, 0.639, 0.741}
local ACCENT = {0.298, 0.761, 1}
local ACCENT_SELECTED = {0.498, 0.839, 1}

local LEVELS = {
    {"Warm-up", "0:18"}, {"First steps", "0:24"}, {"Garden", "0:31"}, {"Crossroads", "0:37"},
    {"Tide pools", "0:42"}, {"Lanterns", "0:49"}, {"Clockwork", "0:55"}, {"Glacier", "1:03"},
    {"Night market", "1:10"}, {"Labyrinth", "1:18"}, {"Comet", "1:26"}, {"Grand finale", "1:35"},
}

-- ---- drawing -------------------------------------------------------------------------------

-- A texture cut into three columns (fixed left and right borders of bx pixels, stretched middle),
-- as a tile's scheme 2 does; ratio is the border's share of the texture width.
local function DrawSlicesH(texture, x, y, w, h, bx, ratio)
    VLA_GFX_TechApply("TEQ_GUI")
    VLA_GFX_TexSet(texture, 0)
    local pieces = {
        {x, bx, 0, ratio}, {x + bx, w - 2 * bx, ratio, 1 - ratio}, {x + w - bx, bx, 1 - ratio, 1},
    }
    for _, p in ipairs(pieces) do
        VLA_GFX_VQuadSetTexCoords(1, p[3], 0, p[4], 1)
        VLA_GFX_VQuadSetPos(p[1], y, p[2], h)
        VLA_GFX_SceneRender()
    end
    VLA_GFX_VQuadSetTexCoords(1, 0, 0, 1, 1)
end

local function DrawFlat(x, y, w, h, r, g, b, a)
    VLA_GFX_TechApply("TEQ_FLAT")
    VLA_GFX_TexSetNoTexture()
    VLA_GFX_VQuadSetColor(r, g, b, a)
    VLA_GFX_VQuadSetPos(x, y, w, h)
    VLA_GFX_SceneRender()
end

local function DrawText(text, x, y, rgb, a)
    VLA_GFX_FontSet(FONT)
    VLA_GFX_VQuadSetColor(rgb[1], rgb[2], rgb[3], a)
    VLA_GFX_FontDrawText(text, x, y, 0, -1, 1)
end

-- ---- title rule and frame rate (flex elements) ----------------------------------------------

local rule = {x = 0, y = 0, w = 0, h = 0, r = 1, g = 1, b = 1, a = 0}
function OnRuleUpdate(x, y, w, h, r, g, b, a)
    rule.x, rule.y, rule.w, rule.h, rule.r, rule.g, rule.b, rule.a = x, y, w, h, r, g, b, a
end
function OnRuleRedraw()
    DrawFlat(rule.x, rule.y, rule.w, rule.h, rule.r, rule.g, rule.b, rule.a)
    -- a short accent stroke under the title
    DrawFlat(rule.x, rule.y - 1, 48, 3, ACCENT[1], ACCENT[2], ACCENT[3], rule.a)
end

local fps = {x = 0, y = 0, r = 1, g = 1, b = 1, a = 0}
function OnFpsUpdate(x, y, w, h, r, g, b, a)
    fps.x, fps.y, fps.r, fps.g, fps.b, fps.a = x, y, r, g, b, a
end
function OnFpsRedraw()
    DrawText(math.floor(VLA_SYS_TimerGetFPS()) .. " FPS", fps.x, fps.y, {fps.r, fps.g, fps.b},
             fps.a)
end

-- ---- audio ----------------------------------------------------------------------------------

local volumeFill = {x = 0, y = 0, w = 0, h = 0, r = 1, g = 1, b = 1, a = 0}
function OnVolumeFillUpdate(x, y, w, h, r, g, b, a)
    volumeFill.x, volumeFill.y, volumeFill.w, volumeFill.h = x, y, w, h
    volumeFill.r, volumeFill.g, volumeFill.b, volumeFill.a = r, g, b, a
end
-- The part of the track left of the slider's centre, in a translucent accent.
function OnVolumeFillRedraw()
    local value = VLAGUI_GetElementParam("VOLUME", "curvalue")
    local slider = VLAGUI_GetElementParam("VOLUME", "slidersize")
    local w = slider * 0.5 + (volumeFill.w - slider) * value / 100
    VLA_GFX_VQuadSetColor(volumeFill.r, volumeFill.g, volumeFill.b, volumeFill.a)
    DrawSlicesH("TEX_SCROLL_SLIDER_H_PRESSED", volumeFill.x, volumeFill.y, w, volumeFill.h, 8, 0.125)
end

function OnVolumeScroll()
    local value = VLAGUI_GetElementParam("VOLUME", "curvalue")
    VLAGUI_SetElementParam("VOLUME_VALUE", "text", value .. "%")
end

-- ---- difficulty -----------------------------------------------------------------------------

local RADIOS = {"RADIO_RELAXED", "RADIO_NORMAL", "RADIO_EXPERT"}
-- The radio buttons' tags are 1, 2, 3: checking one unchecks the others.
function OnDifficulty(tag)
    for i, id in ipairs(RADIOS) do
        if i ~= tag then
            VLAGUI_ExecuteElementCommand(id, 8)
        end
    end
end

-- The "syncing" note breathes: a looped timer's factor runs 0 .. 1 over each period.
function OnPulse(factor)
    local a = 0.7 + 0.3 * math.cos(factor * 2 * math.pi)
    VLAGUI_SetElementParam("SYNC_TEXT", "color", SECONDARY[1], SECONDARY[2], SECONDARY[3], a)
end

-- ---- starting level (list box and its scroll bar) -------------------------------------------

local list = {selected = -1, checked = -1, a = 1}
function OnLevelsFrame(selected, checked, r, g, b, a)
    list.selected, list.checked, list.a = selected, checked, a
end

function OnLevelCell(i, x, y)
    local level = LEVELS[i + 1]
    local highlight = nil
    if i == list.checked then
        highlight = "TEX_LIST_CHECKED"
    elseif i == list.selected then
        highlight = "TEX_LIST_HOVER"
    end
    if highlight then
        VLA_GFX_VQuadSetColor(1, 1, 1, list.a)
        DrawSlicesH(highlight, x, y, 272, 32, 8, 0.25)
    end
    local rgb = (i == list.checked) and {1, 1, 1} or TEXT
    DrawText(tostring(i + 1), (i < 9) and x + 22 or x + 10, y + 3, SECONDARY, list.a)
    DrawText(level[1], x + 44, y + 3, rgb, list.a)
    DrawText(level[2], x + 206, y + 3, SECONDARY, list.a)
end

function OnLevelsScroll()
    VLAGUI_SetElementParam("LEVELS", "scrolly", VLAGUI_GetElementParam("LEVELS_BAR", "curvalue"))
end
-- The arrow keys moved the checked cell into view: the bar follows.
function OnLevelsShift(scrollY)
    VLAGUI_SetElementParam("LEVELS_BAR", "curvalue", scrollY)
end

-- ---- about (scroll box) ---------------------------------------------------------------------

function OnAboutScroll()
    VLAGUI_SetElementParam("ABOUT", "scrolly", VLAGUI_GetElementParam("ABOUT_BAR", "curvalue"))
end

-- ---- bottom row -----------------------------------------------------------------------------

function OnRestoreEnter()
    VLAGUI_SetElementParam("RESTORE_TEXT", "color",
                           ACCENT_SELECTED[1], ACCENT_SELECTED[2], ACCENT_SELECTED[3], 1)
end
function OnRestoreLeave()
    VLAGUI_SetElementParam("RESTORE_TEXT", "color", ACCENT[1], ACCENT[2], ACCENT[3], 1)
end

local function RestoreDefaults()
    VLAGUI_SetElementParam("NAME", "text", "Alex")
    VLAGUI_ExecuteElementCommand("CHK_SOUND", 7)
    VLAGUI_ExecuteElementCommand("CHK_MUSIC", 8)
    VLAGUI_SetElementParam("VOLUME", "curvalue", 80)
    VLAGUI_ExecuteElementCommand("RADIO_NORMAL", 7)
    OnDifficulty(2)
    VLAGUI_SetElementParam("LEVELS", "checkedcell", 2)
    VLAGUI_SetElementParam("LEVELS_BAR", "curvalue", 0)
    VLAGUI_SetElementParam("ABOUT_BAR", "curvalue", 0)
end
function OnRestore()
    RestoreDefaults()
end

function OnCancel()
    quit = true
end

-- The confirmation slides in and hides itself 1.5 seconds later.
function OnApply()
    VLAGUI_ExecuteElementCommand("W_TOAST", 1)
    VLAGUI_ExecuteElementCommand("W_TOAST", 2, 1.5)
end

-- ---- start and frame ------------------------------------------------------------------------

RestoreDefaults()
VLAGUI_ExecuteElementCommand("W_MAIN", 1)

local function DrawPointer()
    if not VLA_INP_MouseGetCursorStatus() then
        return
    end
    local x, y = VLA_INP_MouseGetCursorPos()
    VLA_GFX_TechApply("TEQ_GUI")
    VLA_GFX_TexSet("TEX_CURSOR", 0)
    VLA_GFX_VQuadSetTexCoords(1, 0, 0, 1, 1) -- the last glyph drawn left its own
    VLA_GFX_VQuadSetColor(1, 1, 1, 1)
    VLA_GFX_VQuadSetPos(x, y, 32, 32)
    VLA_GFX_SceneRender()
end

function OnFrame()
    frames = frames + 1
    VLA_GFX_SceneBegin()
    VLA_GFX_SceneClearScreen(0.043, 0.059, 0.11)
    VLARUN_RenderGUI()
    DrawPointer()
    VLA_GFX_SceneEnd()
    VLA_GFX_ScenePresent()

    if frames == screenshotFrame or VLA_INP_KeyboardIsKeyClicked(KEY_F9) then
        VLA_GFX_SceneMakeScreenshot()
    end
    if frameLimit and frames >= frameLimit then
        VLA_LOG_AddEntry("Gallery ended after " .. frames .. " frames.")
        return false
    end
    return not quit
end
