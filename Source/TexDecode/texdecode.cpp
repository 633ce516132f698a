// Texture-file decoder entry: recognises the file by its signature, reads it into a picture,
// scales it to the size wanted, builds the mip chain and packs every level into the requested
// format.
#include "TexDecode/texdecode.h"

#include "TexDecode/texdecode_image.h"
#include "TexDecode/texdecode_jpeg.h"
#include "TexDecode/texdecode_png.h"

#include <algorithm>
#include <new>
#include <utility>

// Gives 4 or 2 bytes for the eight TexFormat codes and 0 for any other code; CheckRequest uses the
// 0 to reject a format, and TexPack uses the size to choose between taking the bytes over and
// packing 16-bit words.
int TexFormatBytesPerPixel(uint32_t fp_uiFormat)
{
    switch (fp_uiFormat)
    {
    case TEXFMT_A8R8G8B8:
    case TEXFMT_X8R8G8B8:
        return 4;
    case TEXFMT_R5G6B5:
    case TEXFMT_X1R5G5B5:
    case TEXFMT_A1R5G5B5:
    case TEXFMT_A4R4G4B4:
    case TEXFMT_A8R3G3B2:
    case TEXFMT_X4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

namespace
{
// Empties fp_Out so that a failed call leaves no partial levels behind, and returns false so
// callers can return its result directly.
bool Fail(TexImage& fp_Out, std::string& fp_strError, std::string fp_strText)
{
    fp_Out = TexImage{};
    fp_strError = std::move(fp_strText);
    return false;
}

// The checks of the arguments other than the file, in the order TexDecode makes them.
bool CheckRequest(uint32_t fp_uiFormat, int fp_iWidth, int fp_iHeight, int fp_iMipLevels,
                  std::string& fp_strError)
{
    // Only the first failing check is reported: a bad format with a width of -1 gives the format
    // message. A size of zero passes, because zero means the picture's own size.
    if (TexFormatBytesPerPixel(fp_uiFormat) == 0)
        fp_strError = "Unsupported texture format " + std::to_string(fp_uiFormat);
    else if (fp_iWidth < 0 || fp_iHeight < 0)
        fp_strError = "Invalid texture size requested: " + std::to_string(fp_iWidth) + " x " +
                      std::to_string(fp_iHeight);
    else if (fp_iMipLevels < 0)
        fp_strError = "Invalid number of mip levels: " + std::to_string(fp_iMipLevels);
    else
        return true;
    return false;
}
} // namespace

bool TexReadPicture(const void* fp_pData, size_t fp_uSize, TexPicture& fp_Out,
                    std::string& fp_strError)
{
    fp_Out = TexPicture{};
    fp_strError.clear();
    // A null pointer and a zero length both count as an empty file.
    if (!fp_pData || fp_uSize == 0)
    {
        fp_strError = "Image data is empty";
        return false;
    }
    try
    {
        const auto* tmp_pBytes = static_cast<const uint8_t*>(fp_pData);
        // A file that matches neither signature falls through to the unknown-format message.
        if (TexIsPng(tmp_pBytes, fp_uSize))
            return TexReadPng(tmp_pBytes, fp_uSize, fp_Out, fp_strError);
        if (TexIsJpeg(tmp_pBytes, fp_uSize))
            return TexReadJpeg(tmp_pBytes, fp_uSize, fp_Out, fp_strError);
        fp_strError = "Unknown image file format (neither PNG nor JPEG)";
    }
    catch (const std::bad_alloc&)
    {
        // Clears whatever the reader had already put into the picture before running out of
        // memory.
        fp_Out = TexPicture{};
        fp_strError = "Out of memory while decoding the image";
    }
    return false;
}

bool TexBuildLevels(TexPicture&& fp_Picture, uint32_t fp_uiFormat, int fp_iWidth, int fp_iHeight,
                    int fp_iMipLevels, TexImage& fp_Out, std::string& fp_strError)
{
    fp_Out = TexImage{};
    fp_strError.clear();
    // This repeats TexDecode's check because TexBuildLevels may also be called on its own after
    // TexReadPicture.
    if (!CheckRequest(fp_uiFormat, fp_iWidth, fp_iHeight, fp_iMipLevels, fp_strError))
        return false;
    try
    {
        // Each axis falls back to the picture's size on its own: 0 x 64 asked of a 300 x 200
        // picture gives 300 x 64.
        const int tmp_iWidth = fp_iWidth ? fp_iWidth : fp_Picture.m_iWidth;
        const int tmp_iHeight = fp_iHeight ? fp_iHeight : fp_Picture.m_iHeight;
        if (!TexSizeAllowed(tmp_iWidth, tmp_iHeight))
            return Fail(fp_Out, fp_strError,
                        "Requested texture size is too large: " + std::to_string(tmp_iWidth) +
                            " x " + std::to_string(tmp_iHeight));
        const int tmp_iFull = TexFullChainLength(tmp_iWidth, tmp_iHeight);
        // For 256 x 64 the full chain has 9 levels (256x64 down to 1x1). Asking for 12 gives 9,
        // asking for 3 gives 3.
        const int tmp_iLevels = fp_iMipLevels == 0 ? tmp_iFull : std::min(fp_iMipLevels, tmp_iFull);

        // At its own size the picture is the first level itself, not a copy of it.
        TexPicture tmp_Level =
            tmp_iWidth == fp_Picture.m_iWidth && tmp_iHeight == fp_Picture.m_iHeight
                ? std::move(fp_Picture)
                : TexResample(fp_Picture, tmp_iWidth, tmp_iHeight);
        // On this path the caller's picture is left empty, whether it was moved into the first
        // level or only read by TexResample.
        fp_Picture = TexPicture{};
        fp_Out.m_iWidth = tmp_iWidth;
        fp_Out.m_iHeight = tmp_iHeight;
        fp_Out.m_uiFormat = fp_uiFormat;
        fp_Out.m_Levels.reserve(size_t(tmp_iLevels));
        for (int i = 0; i < tmp_iLevels; ++i)
        {
            // The next level is made before packing takes this one's pixels over.
            TexPicture tmp_Next = i + 1 < tmp_iLevels ? TexHalve(tmp_Level) : TexPicture{};
            fp_Out.m_Levels.push_back(TexPack(std::move(tmp_Level), fp_uiFormat));
            tmp_Level = std::move(tmp_Next);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Any levels already packed are thrown away, so fp_Out stays empty.
        return Fail(fp_Out, fp_strError, "Out of memory while decoding the image");
    }
    return true;
}

bool TexDecode(const void* fp_pData, size_t fp_uSize, uint32_t fp_uiFormat, int fp_iWidth,
               int fp_iHeight, int fp_iMipLevels, TexImage& fp_Out, std::string& fp_strError)
{
    fp_Out = TexImage{};
    // The argument checks run before the file is read, so a bad format, size or level count costs
    // no decoding.
    if (!CheckRequest(fp_uiFormat, fp_iWidth, fp_iHeight, fp_iMipLevels, fp_strError))
        return false;
    TexPicture tmp_Picture;
    if (!TexReadPicture(fp_pData, fp_uSize, tmp_Picture, fp_strError))
        return false;
    return TexBuildLevels(std::move(tmp_Picture), fp_uiFormat, fp_iWidth, fp_iHeight, fp_iMipLevels,
                          fp_Out, fp_strError);
}
