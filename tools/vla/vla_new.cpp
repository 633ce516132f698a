// `vla new`: writes a small game folder that `vla run` plays at once: a descriptor, techniques,
// the game's font (built into the tool), a texture and a click sound it draws itself, and
// main.lua; with --gui also a screen whose button calls a script function. Never writes into a
// folder that holds anything.
#include "vla_commands.h"
#include "vla_embedded.h"

#include "png_write.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Printed as soon as the argument loop reaches a help argument, and the command then ends with
// status 0. An unknown option or a second directory earlier in the list is reported first.
const char* const kNewHelp =
    "Usage: vla new DIR [--gui]\n"
    "\n"
    "Writes a small working game into DIR (created when missing; refused when it holds\n"
    "anything): DATA/game.xml (the resource descriptor), DATA/std.teq (techniques), the font\n"
    "DATA/fonts/font1.png and font1.xml, a texture DATA/textures/sprite.png and a click sound\n"
    "DATA/sounds/click.wav drawn by the tool, and DATA/main.lua, whose OnFrame moves the sprite\n"
    "and ends the game on Escape. With --gui, DATA/gui/main.xml adds a screen with a label and\n"
    "a button whose press calls the script function OnButton.\n"
    "Then: vla run DIR --windowed, and vla gui check DIR.\n";

// Tag 1 holds what everything else uses, tag 2 the interface, tag 3 the script, so the script
// starts with the interface built.
const char* const kDescriptor = R"(<respack>
  <!-- One line per resource: its ID, its type, its file (relative to DATA) and the tag that
       loads it. Tag 1: techniques, textures, the font, sounds. Tag 2: the interface.
       Tag 3: the script. -->
  <res id="TEQ_PACK_STD" typeid="TECHNIQUE" filename="std.teq" tag="1"/>
  <res id="TEX_FONT1" typeid="TEXTURE" filename="fonts/font1.png" data1="3" tag="1"/>
  <res id="FNT_FONT1" typeid="FONT" filename="fonts/font1.xml" tag="1"/>
  <res id="TEX_SPRITE" typeid="TEXTURE" filename="textures/sprite.png" data1="3" tag="1"/>
  <res id="SND_CLICK" typeid="SOUND" filename="sounds/click.wav" data2="4" tag="1"/>
@GUI@  <res id="SCR_MAIN" typeid="SCRIPT" filename="main.lua" tag="3"/>
</respack>
)";
// Replaces the @GUI@ marker at the start of the script's line in kDescriptor. Its own indent and
// trailing newline leave the script's line below it unchanged, so the interface loads at tag 2
// before the script at tag 3. Without --gui the marker simply vanishes.
const char* const kDescriptorGUI =
    "  <res id=\"GUI_MAIN\" typeid=\"GUIDATA\" filename=\"gui/main.xml\" tag=\"2\"/>\n";

// TEQ_FONT is the technique the font names; TEQ_SPRITE draws a texture tinted by the quad's
// colour; TEQ_QUAD draws plain colour.
const char* const kTechniques = R"(<techniquespack>
  <t id="TEQ_FONT" alphablending="ON" absrc="SRCALPHA" abdest="INVSRCALPHA" s0_colorop="MODULATE"
     s0_colorarg1="TEXTURE" s0_colorarg2="DIFFUSE" s0_alphaop="MODULATE" s0_alphaarg1="TEXTURE"
     s0_alphaarg2="DIFFUSE" s0_address="CLAMP" s0_minfilter="LINEAR" s0_magfilter="LINEAR"
     s0_mipfilter="NONE" s1_colorop="DISABLE"/>
  <t id="TEQ_SPRITE" alphablending="ON" absrc="SRCALPHA" abdest="INVSRCALPHA"
     s0_colorop="MODULATE" s0_colorarg1="TEXTURE" s0_colorarg2="DIFFUSE" s0_alphaop="MODULATE"
     s0_alphaarg1="TEXTURE" s0_alphaarg2="DIFFUSE" s0_address="CLAMP" s0_minfilter="LINEAR"
     s0_magfilter="LINEAR" s0_mipfilter="NONE" s1_colorop="DISABLE"/>
  <t id="TEQ_QUAD" alphablending="ON" absrc="SRCALPHA" abdest="INVSRCALPHA"
     s0_colorop="SELECTARG1" s0_colorarg1="DIFFUSE" s0_alphaop="SELECTARG1"
     s0_alphaarg1="DIFFUSE" s1_colorop="DISABLE"/>
</techniquespack>
)";

// A template filled in by VlaNewMain. @NAME@ appears twice and Replace fills both. @RENDER@ sits
// after the text and before VLA_GFX_SceneEnd, so the interface is drawn inside the scene and over
// the sprite and text. The sprite bounces inside an 800 x 400 area, reversing its velocity and
// clamping its position at each wall.
const char* const kScript =
    R"(-- @NAME@: run it with `vla run DIR --windowed`. The engine calls OnFrame once per frame;
-- returning false ends the game. Resources are named by the IDs of DATA/game.xml.
local KEY_ESCAPE, KEY_F9 = 1, 67
local sprite = {x = 368, y = 180, dx = 170, dy = 120, size = 64}
@GUI@
function OnFrame()
    -- Seconds since the last frame: the sprite moves at the same speed at any frame rate.
    local dt = VLA_SYS_TimerGetDelta()
    sprite.x = sprite.x + sprite.dx * dt
    sprite.y = sprite.y + sprite.dy * dt
    if sprite.x < 0 or sprite.x > 800 - sprite.size then
        sprite.dx = -sprite.dx
        sprite.x = math.max(0, math.min(sprite.x, 800 - sprite.size))
    end
    if sprite.y < 0 or sprite.y > 400 - sprite.size then
        sprite.dy = -sprite.dy
        sprite.y = math.max(0, math.min(sprite.y, 400 - sprite.size))
    end
@CLICK@
    VLA_GFX_SceneBegin()
    VLA_GFX_SceneClearScreen(0.08, 0.10, 0.18)
    VLA_GFX_TechApply("TEQ_SPRITE")
    VLA_GFX_TexSet("TEX_SPRITE")
    VLA_GFX_VQuadSetPos(sprite.x, sprite.y, sprite.size, sprite.size)
    VLA_GFX_VQuadSetTexCoords(1, 0, 0, 1, 1) -- the whole texture (text leaves a glyph's)
    VLA_GFX_VQuadSetColor(1, 1, 1, 1)
    VLA_GFX_SceneRender()
    VLA_GFX_FontSet("FNT_FONT1")
    VLA_GFX_FontDrawText("@NAME@", 24, 20, 0, 0, 1)
    VLA_GFX_FontDrawText("@HINT@", 24, 560, 0, 8, 1)
@RENDER@    VLA_GFX_SceneEnd()
    VLA_GFX_ScenePresent()
    if VLA_INP_KeyboardIsKeyClicked(KEY_F9) then
        VLA_GFX_SceneMakeScreenshot() -- screenshot1.bmp, ... beside DATA (full screen only)
    end
    return not VLA_INP_KeyboardIsKeyPressed(KEY_ESCAPE)
end
)";

// Goes in at @GUI@, at the top level of main.lua, so OnButton is a global that exists once the
// script has loaded. The screen's on_press and on_hotkey name that global, and LBL_COUNT is the
// label it rewrites.
const char* const kScriptGUI = R"(
-- Bound to the button by on_press in DATA/gui/main.xml.
local presses = 0
function OnButton()
    presses = presses + 1
    VLAGUI_SetElementParam("LBL_COUNT", "text", "Pressed " .. presses .. " times")
end
)";
// Indented four spaces to match the body of OnFrame. It is used only with --gui, because only then
// does a screen exist to draw.
const char* const kScriptRender = "    VLARUN_RenderGUI()\n";
// Without the interface a click anywhere plays the sound; with it, the button does.
const char* const kScriptClick = R"(    if VLA_INP_MouseIsKeyClicked(1) then
        VLA_SFX_SoundPlay("SND_CLICK", false, -1, -1, -101)
    end
)";
// Drawn at y 560 by the second FontDrawText. The GUI variant is chosen with --gui, where the
// button's sound_click and its SPACE hotkey take over from the click anywhere on screen.
const char* const kHint = "Click: a sound.  F9: screenshot.  Esc: quit.";
const char* const kHintGUI = "Space or the button: count.  F9: screenshot.  Esc: quit.";

// Written to DATA/gui/main.xml only with --gui. Its font, texture, technique and sound IDs must
// match those in kDescriptor. drawparams "64 64 16 16" matches the 64-pixel texture and the
// 16-pixel borders that MakeSpriteTexture keeps its corners inside.
const char* const kScreen =
    R"(<!-- The interface: elements with their parameters; children are placed relative to their
     parent. Events such as on_press name a global function of the scripts. -->
<desktop>
  <label id="LBL_COUNT" coords="0 430 800 30" font="FNT_FONT1" alignment="2" font_scale="0.8"
    color="0.91 0.93 0.96 1" text="Press the button" visible="1" enabled="1"/>
  <button id="BTN_PRESS" coords="300 470 200 56" texture="TEX_SPRITE" technique="TEQ_SPRITE"
    drawscheme="4" drawparams="64 64 16 16" childscolor_normal="1 1 1 1"
    childscolor_selected="1 1 1 1" childscolor_pressed="1 1 1 0.8" sound_click="SND_CLICK"
    on_press="OnButton" hotkey="SPACE" on_hotkey="OnButton" visible="1" enabled="1">
    <label id="LBL_PRESS" coords="0 16 200 24" font="FNT_FONT1" alignment="2" font_scale="0.75"
      color="0.04 0.09 0.17 1" text="Press me" visible="1" enabled="1"/>
  </button>
</desktop>
)";

// Replaces every occurrence and returns the edited copy, since the text is taken by value.
std::string Replace(std::string fp_strText, const std::string& fp_strFrom,
                    const std::string& fp_strTo)
{
    // Each search resumes just past the inserted text, so the replacement text is never searched
    // again. For example, with "@NAME@" replaced by "Pong", the next search starts 4 characters
    // after the match.
    for (size_t tmp_uAt = fp_strText.find(fp_strFrom); tmp_uAt != std::string::npos;
         tmp_uAt = fp_strText.find(fp_strFrom, tmp_uAt + fp_strTo.size()))
        fp_strText.replace(tmp_uAt, fp_strFrom.size(), fp_strTo);
    return fp_strText;
}

// A 64 x 64 rounded square in the accent blue, lighter at the top, with a 1-pixel highlight
// under its top edge. Its corners and edges lie inside 16-pixel borders and its middle is flat
// across, so it also stretches cleanly as a nine-slice button face.
std::string MakeSpriteTexture()
{
    constexpr int kSide = 64;
    constexpr float kRadius = 12.0f;
    std::vector<uint8_t> tmp_Rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // Signed distance from the pixel centre to the rounded square's edge.
            const float tmp_fHalf = kSide / 2.0f - 1.0f;
            // The usual rounded-box distance. tmp_fHalf is 31, one pixel inside the texture edge,
            // and the straight sides end 19 pixels from the centre. For the pixel at x = 63, the
            // term is |63.5 - 32| - 19 = 12.5.
            const float tmp_fQx = std::fabs(x + 0.5f - kSide / 2.0f) - (tmp_fHalf - kRadius);
            const float tmp_fQy = std::fabs(y + 0.5f - kSide / 2.0f) - (tmp_fHalf - kRadius);
            // Negative inside, zero on the edge, positive outside. At the corner pixel (63, 63),
            // hypot(12.5, 12.5) - 12 ≈ 5.7, so that pixel gets no coverage.
            const float tmp_fOut = std::hypot(std::max(tmp_fQx, 0.0f), std::max(tmp_fQy, 0.0f)) +
                                   std::min(std::max(tmp_fQx, tmp_fQy), 0.0f) - kRadius;
            // A pixel whose centre lies exactly on the edge gets half alpha, which gives a
            // one-pixel soft rim.
            const float tmp_fCover = std::clamp(0.5f - tmp_fOut, 0.0f, 1.0f);
            // Top 0x7fd6ff to bottom 0x2f8fd0; the highlight two pixels inside the top edge.
            const float t = std::clamp((y - 2.0f) / (kSide - 4.0f), 0.0f, 1.0f);
            // A linear blend per channel. At t = 0.5, red is 127 + (47 - 127) * 0.5 = 87.
            float r = 0x7f + (0x2f - 0x7f) * t, g = 0xd6 + (0x8f - 0xd6) * t,
                  b = 0xff + (0xd0 - 0xff) * t;
            // Only row 2, and only where the pixel is more than a pixel inside the edge, so the
            // highlight stops short of the soft corners. At the centre column, row 2 has tmp_fOut
            // = 10.5 - 12 = -1.5, so it is lit.
            if (y == 2 && tmp_fOut < -1.0f)
                r = g = b = 0xee;
            // Row-major RGBA, 4 bytes per pixel.
            uint8_t* p = &tmp_Rgba[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(r));
            p[1] = uint8_t(std::lround(g));
            p[2] = uint8_t(std::lround(b));
            p[3] = uint8_t(std::lround(255.0f * tmp_fCover));
        }
    std::string tmp_strPng = EncodeSquarePng(tmp_Rgba, kSide);
    // An empty result means the encoder failed. This throws a C string, not a std::exception.
    if (tmp_strPng.empty())
        throw "new: cannot encode the texture";
    return tmp_strPng;
}

// Appends the low fp_iBytes bytes, least significant first. For example, 22050 (0x5622) written
// with 4 bytes gives 22 56 00 00.
void PutLE(std::string& fp_strOut, uint32_t fp_uiValue, int fp_iBytes)
{
    for (int i = 0; i < fp_iBytes; ++i)
        fp_strOut.push_back(char((fp_uiValue >> (8 * i)) & 0xFF));
}

// A soft 60 ms click: a 1.4 kHz tone falling to 900 Hz with a fast attack and an exponential
// decay, 16-bit mono PCM at 22050 Hz.
std::string MakeClickSound()
{
    constexpr int kRate = 22050;
    // 22050 * 60 / 1000 = 1323 samples. Multiplying before dividing keeps the integer result
    // exact.
    constexpr int kFrames = kRate * 60 / 1000;
    std::string tmp_strPcm;
    double tmp_dPhase = 0.0;
    for (int i = 0; i < kFrames; ++i)
    {
        const double t = double(i) / kRate;
        // Falls linearly from 1400 Hz. The last sample is at 1400 - 500 * 1322 / 1323 ≈ 900.4 Hz.
        const double tmp_dFreq = 1400.0 - 500.0 * i / kFrames;
        // Accumulating the phase, rather than computing sin(2π f t), keeps the waveform continuous
        // while the frequency changes.
        tmp_dPhase += 2.0 * M_PI * tmp_dFreq / kRate;
        // A linear rise over the first 2 ms (about 44 samples), multiplied by a 12 ms exponential
        // decay. By the last sample the decay factor is about e^-5 ≈ 0.007.
        const double tmp_dEnv = std::min(1.0, t / 0.002) * std::exp(-t / 0.012);
        // The peak of 14000 stays below the 16-bit limit. The int16 to uint16 to uint32 casts keep
        // the two's-complement bits, so a negative sample is written as its correct two bytes.
        PutLE(tmp_strPcm,
              uint32_t(uint16_t(int16_t(std::lround(14000.0 * tmp_dEnv * std::sin(tmp_dPhase))))),
              2);
    }
    // The 44-byte header of a canonical WAV file. The RIFF size counts the 36 header bytes after
    // the first 8 plus the data. Here that is 36 + 2646 = 2682.
    std::string tmp_strWav = "RIFF";
    PutLE(tmp_strWav, uint32_t(36 + tmp_strPcm.size()), 4);
    tmp_strWav += "WAVEfmt ";
    PutLE(tmp_strWav, 16, 4);
    PutLE(tmp_strWav, 1, 2); // PCM
    PutLE(tmp_strWav, 1, 2); // mono
    PutLE(tmp_strWav, kRate, 4);
    // Byte rate is 22050 samples * 2 bytes = 44100. Block align is 2, and the sample width is 16
    // bits.
    PutLE(tmp_strWav, kRate * 2, 4);
    PutLE(tmp_strWav, 2, 2);
    PutLE(tmp_strWav, 16, 2);
    tmp_strWav += "data";
    PutLE(tmp_strWav, uint32_t(tmp_strPcm.size()), 4);
    return tmp_strWav + tmp_strPcm;
}

// fp_strName is relative to DIR/DATA. Missing subfolders are created with the throwing overload.
// The stream is checked after close, so a failed open, write or flush all raise the runtime_error.
void WriteGameFile(const fs::path& fp_Dir, const std::string& fp_strName, std::string_view fp_Bytes)
{
    const fs::path tmp_Path = fp_Dir / "DATA" / fp_strName;
    fs::create_directories(tmp_Path.parent_path());
    std::ofstream tmp_File(tmp_Path, std::ios::binary);
    tmp_File.write(fp_Bytes.data(), std::streamsize(fp_Bytes.size()));
    tmp_File.close();
    if (!tmp_File)
        throw std::runtime_error("new: cannot write " + tmp_Path.string());
}
} // namespace

// Returns 0 after help or a written game; otherwise it returns the status from VlaUsage or
// VlaFail.
int VlaNewMain(const VlaArgs& fp_Args)
{
    std::string tmp_strDir;
    bool tmp_bGUI = false;
    for (const std::string& tmp_strArg : fp_Args)
    {
        if (VlaIsHelp(tmp_strArg))
        {
            std::cout << kNewHelp;
            return 0;
        }
        // --gui may appear anywhere. Any other argument starting with '-', including a lone '-',
        // is rejected, so a directory name cannot begin with '-'.
        if (tmp_strArg == "--gui")
            tmp_bGUI = true;
        else if (!tmp_strArg.empty() && tmp_strArg[0] == '-')
            return VlaUsage("new: unknown option '" + tmp_strArg + "'", "new");
        else if (tmp_strDir.empty())
            tmp_strDir = tmp_strArg;
        else
            return VlaUsage("new: more than one directory given", "new");
    }
    if (tmp_strDir.empty())
        return VlaUsage("new: missing DIR", "new");

    const fs::path tmp_Dir(tmp_strDir);
    std::error_code tmp_Ec;
    // An existing path must be a directory. An error while checking emptiness counts as not empty,
    // so nothing is ever written beside existing files.
    if (fs::exists(tmp_Dir, tmp_Ec))
    {
        if (!fs::is_directory(tmp_Dir, tmp_Ec))
            return VlaFail("new: " + tmp_strDir + " exists and is not a folder");
        if (!fs::is_empty(tmp_Dir, tmp_Ec) || tmp_Ec)
            return VlaFail("new: " + tmp_strDir + " is not empty; give a new or empty folder");
    }
    // Also creates missing parent folders. On an existing empty folder it does nothing and reports
    // no error.
    fs::create_directories(tmp_Dir, tmp_Ec);
    if (tmp_Ec)
        return VlaFail("new: cannot create " + tmp_strDir + ": " + tmp_Ec.message());

    // The name comes from the absolute, normalised path. For example, "." in /home/a/pong
    // normalises to "/home/a/pong/", whose filename is empty, so the parent gives "pong".
    fs::path tmp_Full = fs::absolute(tmp_Dir).lexically_normal();
    if (tmp_Full.filename().empty()) // "mygame/"
        tmp_Full = tmp_Full.parent_path();
    const std::string tmp_strName = tmp_Full.filename().string();
    // Markers are replaced in this order, with @NAME@ last, so a folder name that contains marker
    // text is never expanded itself.
    std::string tmp_strScript = Replace(kScript, "@GUI@", tmp_bGUI ? kScriptGUI : "");
    tmp_strScript = Replace(tmp_strScript, "@RENDER@", tmp_bGUI ? kScriptRender : "");
    // With --gui the button already plays the click, so the click-anywhere code is left out.
    tmp_strScript = Replace(tmp_strScript, "@CLICK@", tmp_bGUI ? "" : kScriptClick);
    tmp_strScript = Replace(tmp_strScript, "@HINT@", tmp_bGUI ? kHintGUI : kHint);
    // The name goes into a Lua string and a comment: keep it to printable characters that
    // need no escape.
    std::string tmp_strTitle;
    // Each control, non-ASCII, quote or backslash byte becomes '_'. A name written in multibyte
    // UTF-8 therefore gets one underscore per byte.
    for (char c : tmp_strName)
        tmp_strTitle.push_back((c >= 32 && c < 127 && c != '"' && c != '\\') ? c : '_');
    tmp_strScript = Replace(tmp_strScript, "@NAME@", tmp_strTitle);

    // The font's bytes are built into the tool, so no source folder is needed.
    const std::string_view tmp_FontPng = VlaEmbeddedFile("fonts/font1.png");
    const std::string_view tmp_FontXml = VlaEmbeddedFile("fonts/font1.xml");
    // Files are written one by one. If a write throws, the files already written stay in the
    // folder.
    WriteGameFile(tmp_Dir, "game.xml",
                  Replace(kDescriptor, "@GUI@", tmp_bGUI ? kDescriptorGUI : ""));
    WriteGameFile(tmp_Dir, "std.teq", kTechniques);
    WriteGameFile(tmp_Dir, "fonts/font1.png", tmp_FontPng);
    WriteGameFile(tmp_Dir, "fonts/font1.xml", tmp_FontXml);
    WriteGameFile(tmp_Dir, "textures/sprite.png", MakeSpriteTexture());
    WriteGameFile(tmp_Dir, "sounds/click.wav", MakeClickSound());
    WriteGameFile(tmp_Dir, "main.lua", tmp_strScript);
    if (tmp_bGUI)
        WriteGameFile(tmp_Dir, "gui/main.xml", kScreen);
    // Echoes DIR as it was given, not the absolute path.
    std::cout << "Wrote a new game to " << tmp_strDir << ". Play it with:\n  vla run " << tmp_strDir
              << " --windowed\n";
    return 0;
}
