// Bitmap fonts (see cvelora_gfx_font.h): glyph cells, measuring, the FONT loader, the current
// font and drawing.
#include "CVelora/cvelora_gfx_font.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_ehs.h"
#include "CVelora/cvelora_gfx_tech.h"
#include "CVelora/cvelora_res_main.h"
#include "CVelora/cvelora_utils_csmartid.h"
#include "CVelora/cvelora_utils_xml.h"

#include <memory>
#include <new>
#include <string>

namespace
{
constexpr int kFileID = 126;
} // namespace

// The 256 characters sit in a 16 by 16 grid of cells on the font texture, each 0.0625 of the
// texture wide and high. U is column times 0.0625, and V is row*16 times 1/256, which is the row
// times 0.0625. Example: character 65 is column 1, row 4, so its cell is U 0.0625 to 0.125 and V
// 0.25 to 0.3125.
VLAGlyphCell FontGlyphCell(uint8_t fp_uiChar)
{
    const float tmp_fU = static_cast<float>(fp_uiChar % 16) * 0.0625f;
    const float tmp_fV = static_cast<float>(fp_uiChar / 16 * 16) * 0.00390625f;
    return {tmp_fU, tmp_fV, tmp_fU + 0.0625f, tmp_fV + 0.0625f};
}

// Measures only the first line: the loop stops at the terminator or the first newline. A '%'
// followed by a digit is a colour code and adds nothing. Every other character below 33, apart
// from space and tab, adds nothing either. Each character's advance is rounded down on its own
// before it is added. Example: width 7.5, scale 1, extra 1 gives floor(8.5) = 8.
float FontMeasureText(const FONTINFO& fp_Font, const char* fp_pszText, float fp_fScale,
                      float fp_fExtraAdvance)
{
    Checkpoint(kFileID);
    // Reading the text as unsigned bytes keeps characters 128 to 255 indexing m_Widths at 128 to
    // 255 rather than at negative positions.
    const auto* p = reinterpret_cast<const unsigned char*>(fp_pszText);
    float tmp_fWidth = 0.0f;
    for (int i = 0; p[i] != 0 && p[i] != '\n'; ++i)
    {
        const unsigned char ch = p[i];
        // p[i] is non-zero here, so reading p[i + 1] stays within the string; at worst it reads
        // the terminator. A '%' not followed by a digit is code 37 and is measured as an ordinary
        // character.
        if (ch == '%' && p[i + 1] >= '0' && p[i + 1] <= '9')
        {
            ++i;
            continue;
        }
        if (ch >= 33 || ch == ' ' || ch == '\t')
            tmp_fWidth += std::floor(fp_fScale * fp_Font.m_Widths[ch] + fp_fExtraAdvance);
    }
    return tmp_fWidth;
}

// Parses a font description, resolves its texture and technique, reads the cell size, ten colours,
// 256 character widths and a tag, and registers the font. Returns the new ID, or the existing ID
// for a duplicate. Every failure is thrown as a General or Game error.
int CVelora::FontLoad(const void* fp_pData, int fp_iSize)
{
    Checkpoint(kFileID);
    LogAddEmptyLines(1);
    LogAddEntry("Loading font description from memory...", 2);
    CXMLDocument tmp_Doc;
    tmp_Doc.LoadFromBuffer(fp_pData, fp_iSize, m_bXMLEncryption);
    tmp_Doc.Parse();

    const CXMLNode* tmp_pRoot = tmp_Doc.GetRoot();
    // A missing root or a nameless root is a parse failure (General). A well-formed document with
    // a different root name is a Game error.
    if (tmp_pRoot == nullptr || tmp_pRoot->GetNameView().empty())
        ThrowGeneral("Parsing error during loading the font data!");
    if (tmp_pRoot->GetNameView() != "fontdesc")
        ThrowGame("XML file doesn't contain font description!");
    // The font store only exists after GfxInit, so loading a font before it throws here.
    if (m_pFonts == nullptr)
        ThrowGeneral("D3DDevice object was not created!");

    const std::string tmp_strID = tmp_pRoot->GetAttribute("id");
    if (tmp_strID.empty())
        ThrowGeneral("Invalid font ID");
    // For a duplicate, the string ID's existing entry is returned unchanged, and the rest of this
    // description is never read.
    if (const int tmp_iOld = m_pFonts->FindItem(tmp_strID); tmp_iOld != -1)
    {
        LogAddEntry("Warning: Dublicated font!", 5);
        return tmp_iOld;
    }

    // The unique_ptr owns the font until AddItem takes it through release(), so any throw between
    // here and registration frees it.
    std::unique_ptr<FONTINFO> tmp_pFont(new (std::nothrow) FONTINFO());
    if (tmp_pFont == nullptr)
        ThrowGeneral("Cannot create font object!");

    const std::string tmp_strTexture = tmp_pRoot->GetAttribute("textureid");
    if (tmp_strTexture.empty())
        ThrowGeneral("Invalid font texture ID!");
    // If the texture is not loaded yet, the resource with the same ID is loaded and the lookup is
    // retried once.
    tmp_pFont->m_iTexture = TexGetID(tmp_strTexture);
    if (tmp_pFont->m_iTexture == -1)
    {
        LoadResource(tmp_strTexture);
        tmp_pFont->m_iTexture = TexGetID(tmp_strTexture);
        if (tmp_pFont->m_iTexture == -1)
            ThrowGeneral("Cannot load font texture!");
    }

    const std::string tmp_strTechnique = tmp_pRoot->GetAttribute("techniqueid");
    if (tmp_strTechnique.empty())
        ThrowGeneral("Invalid font technique ID!");
    const std::string tmp_strTechPack = tmp_pRoot->GetAttribute("techpackid");
    if (tmp_strTechPack.empty())
        ThrowGeneral("Invalid font technique pack ID!");
    // A missing technique is loaded through its pack ID, then looked up again. The pack ID is
    // required even when the technique already exists.
    tmp_pFont->m_iTechnique = TechGetID(tmp_strTechnique);
    if (tmp_pFont->m_iTechnique == -1)
    {
        LoadResource(tmp_strTechPack);
        tmp_pFont->m_iTechnique = TechGetID(tmp_strTechnique);
        if (tmp_pFont->m_iTechnique == -1)
            ThrowGeneral("Cannot load font technique!");
    }

    const std::string_view tmp_CellSize = tmp_pRoot->GetAttributeView("cellsize");
    if (tmp_CellSize.empty())
        ThrowGeneral("Invalid font cell size!");
    tmp_pFont->m_fCellSize = TechReadFloat(tmp_CellSize);

    static const char* const kChannels[3] = {"r", "g", "b"};
    // Reads attributes color0r through color9b into ten RGB entries, each with alpha 1. Drawing
    // passes its own alpha instead.
    for (int i = 0; i < 10; ++i)
    {
        for (int c = 0; c < 3; ++c)
            tmp_pFont->m_Colors[i][c] = TechReadFloat(
                tmp_pRoot->GetAttributeView("color" + std::to_string(i) + kChannels[c]));
        tmp_pFont->m_Colors[i][3] = 1.0f;
    }

    // All 256 width attributes, cs0 to cs255, must be present; any one missing stops the load.
    for (int ch = 0; ch < 256; ++ch)
    {
        const std::string_view tmp_Width = tmp_pRoot->GetAttributeView("cs" + std::to_string(ch));
        if (tmp_Width.empty())
            ThrowGeneral("Invalid character length!");
        tmp_pFont->m_Widths[ch] = TechReadFloat(tmp_Width);
    }

    const int tmp_iTag = TechReadInt(tmp_pRoot->GetAttributeView("tag"));
    const int tmp_iID = m_pFonts->AddItem(tmp_pFont.release(), tmp_strID, tmp_iTag);
    // Records the numeric ID under the string ID, so CSmartID references to this font resolve to
    // it.
    CSmartID::SetSmartIDNumber(tmp_strID, tmp_iID);
    // Only the font that receives ID 0 becomes current at load time.
    if (tmp_iID == 0)
        m_iCurrentFont = 0;
    LogAddEntry("Done.", 4);
    LogAddEmptyLines(1);
    return tmp_iID;
}

// Unlike FontSet, a miss here is only logged and returns -1. -1 is also returned when the font
// store does not exist.
int CVelora::FontGetID(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    const int tmp_iID = m_pFonts != nullptr ? m_pFonts->FindItem(fp_strID) : -1;
    if (tmp_iID == -1)
        LogAddEntry("Cannot find iID of font with strID = " + fp_strID, 5);
    return tmp_iID;
}

void CVelora::FontSet(int fp_iID)
{
    Checkpoint(kFileID);
    if (fp_iID == -1)
        ThrowGame("Cannot set current font: invalid ID. ID = -1");
    // Other values are taken as they are; a bad one is reported by the next draw.
    m_iCurrentFont = fp_iID;
}

// An unknown string ID, or the absence of a font store, is a Game error, and the current font is
// left as it was.
void CVelora::FontSet(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    const int tmp_iID = m_pFonts != nullptr ? m_pFonts->FindItem(fp_strID) : -1;
    if (tmp_iID == -1)
        ThrowGame("Cannot set current font: invalid ID. strID = " + fp_strID);
    m_iCurrentFont = tmp_iID;
}

// The SmartID's numeric ID is stored without checks; CurrentFontForDrawing validates it at the
// next draw.
void CVelora::FontSet(const CSmartID& fp_SmartID)
{
    Checkpoint(kFileID);
    m_iCurrentFont = fp_SmartID.GetIID();
}

namespace
{
// The current font for drawing (-1 means the first one), or a Game error.
const FONTINFO& CurrentFontForDrawing(CVelora* fp_pVLA)
{
    // GfxRestoreState leaves the current font at -1. The first draw afterwards stores 0, so it
    // uses the first font.
    if (fp_pVLA->m_iCurrentFont == -1)
        fp_pVLA->m_iCurrentFont = 0;
    const int tmp_iID = fp_pVLA->m_iCurrentFont;
    TItemsManager<FONTINFO>* tmp_pFonts = fp_pVLA->m_pFonts;
    if (tmp_pFonts == nullptr || tmp_iID < 0 || tmp_iID >= tmp_pFonts->GetCount() ||
        tmp_pFonts->GetItem(tmp_iID) == nullptr)
        ThrowGame("Cannot draw text: invalid current font id. ID = " + std::to_string(tmp_iID));
    return *tmp_pFonts->GetItem(tmp_iID);
}

// The ten colours are all a font has; an index past them would read unrelated memory.
void CheckColorIndex(int fp_iColor)
{
    // Only the upper bound is checked here. A negative index means DrawLaidOut sets no starting
    // colour, and the quad keeps the colour it already had.
    if (fp_iColor > 9)
        ThrowGame("Cannot draw text: invalid color index. Index = " + std::to_string(fp_iColor));
}

// Sets the starting colour, then lets FontLayoutText walk the text. Each glyph calls the first
// lambda, which maps the character to its texture cell, places a square quad at depth 0.5 and
// renders it, so every character is a separate render call. Each colour digit calls the second
// lambda, which switches to that font colour with the caller's alpha.
void DrawLaidOut(CVelora* fp_pVLA, const FONTINFO& fp_Font, const char* fp_pszText, float fp_fX,
                 float fp_fY, int fp_iLength, int fp_iColor, float fp_fAlpha, VLAFontLayout fp_Mode,
                 float fp_fScale, float fp_fExtraAdvance, float fp_fExtraLine)
{
    if (fp_iColor >= 0)
    {
        const float* c = fp_Font.m_Colors[fp_iColor];
        fp_pVLA->VQuadSetColor(c[0], c[1], c[2], fp_fAlpha);
    }
    FontLayoutText(
        fp_Font, fp_pszText, fp_fX, fp_fY, fp_iLength, fp_iColor, fp_Mode, fp_fScale,
        fp_fExtraAdvance, fp_fExtraLine,
        [&](uint8_t fp_uiChar, float fp_fPenX, float fp_fPenY, float fp_fSize)
        {
            const VLAGlyphCell tmp_Cell = FontGlyphCell(fp_uiChar);
            fp_pVLA->VQuadSetTexCoords(1, tmp_Cell.m_fU0, tmp_Cell.m_fV0, tmp_Cell.m_fU1,
                                       tmp_Cell.m_fV1);
            fp_pVLA->VQuadSetPos(fp_fPenX, fp_fPenY, fp_fSize, fp_fSize, 0.5f);
            fp_pVLA->SceneRender();
        },
        [&](int fp_iDigit)
        {
            const float* c = fp_Font.m_Colors[fp_iDigit];
            fp_pVLA->VQuadSetColor(c[0], c[1], c[2], fp_fAlpha);
        });
}
} // namespace

// The font and the colour index are checked before the texture is bound to stage 0 and the
// technique is applied, so a bad call changes no device state. The Plain layout uses scale 1 and
// no extra spacing.
void CVelora::FontDrawText(const char* fp_pszText, float fp_fX, float fp_fY, int fp_iLength,
                           int fp_iColor, float fp_fAlpha)
{
    Checkpoint(kFileID);
    const FONTINFO& tmp_Font = CurrentFontForDrawing(this);
    CheckColorIndex(fp_iColor);
    TexSet(tmp_Font.m_iTexture, 0);
    TechApply(tmp_Font.m_iTechnique);
    DrawLaidOut(this, tmp_Font, fp_pszText, fp_fX, fp_fY, fp_iLength, fp_iColor, fp_fAlpha,
                VLAFontLayout::Plain, 1.0f, 0.0f, 0.0f);
}

// With fp_bApplyTechnique false, the texture is still bound to stage 0, but whatever technique the
// caller has applied stays in effect.
void CVelora::FontDrawTextEx(const char* fp_pszText, float fp_fX, float fp_fY, int fp_iLength,
                             int fp_iColor, float fp_fAlpha, bool fp_bApplyTechnique,
                             float fp_fScale, float fp_fExtraAdvance, float fp_fExtraLine)
{
    Checkpoint(kFileID);
    const FONTINFO& tmp_Font = CurrentFontForDrawing(this);
    CheckColorIndex(fp_iColor);
    TexSet(tmp_Font.m_iTexture, 0);
    if (fp_bApplyTechnique)
        TechApply(tmp_Font.m_iTechnique);
    DrawLaidOut(this, tmp_Font, fp_pszText, fp_fX, fp_fY, fp_iLength, fp_iColor, fp_fAlpha,
                VLAFontLayout::Extended, fp_fScale, fp_fExtraAdvance, fp_fExtraLine);
}

// Measures with an explicit font ID rather than the current font. -1 is not mapped to font 0 here
// and is thrown like any other ID outside the store.
float CVelora::FontGetStringWidth(const char* fp_pszText, int fp_iFontID, float fp_fScale,
                                  float fp_fExtraAdvance)
{
    Checkpoint(kFileID);
    if (m_pFonts == nullptr || fp_iFontID < 0 || fp_iFontID >= m_pFonts->GetCount() ||
        m_pFonts->GetItem(fp_iFontID) == nullptr)
        ThrowGame("Cannot calculate string width: invalid font id. ID = " +
                  std::to_string(fp_iFontID));
    return FontMeasureText(*m_pFonts->GetItem(fp_iFontID), fp_pszText, fp_fScale, fp_fExtraAdvance);
}
