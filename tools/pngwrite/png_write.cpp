// PNG encoding of square RGBA pictures into memory, through libpng.
#include "png_write.h"

#include <png.h>

namespace
{
// libpng calls this for each block of encoded bytes. It appends them to the std::string that
// EncodeSquarePng registered as the io pointer, so the whole file builds up in memory in write
// order.
void PngWrite(png_structp fp_pPng, png_bytep fp_pData, size_t fp_uCount)
{
    auto* tmp_pOut = static_cast<std::string*>(png_get_io_ptr(fp_pPng));
    tmp_pOut->append(reinterpret_cast<const char*>(fp_pData), fp_uCount);
}
// Nothing is held outside the string, so a flush has nothing to do.
void PngFlush(png_structp) {}
} // namespace

std::string EncodeSquarePng(const std::vector<uint8_t>& fp_Rgba, int fp_iSide)
{
    std::string tmp_strOut;
    png_structp tmp_pPng =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is only made when the write struct exists. A failure of either step ends in
    // the same empty-string return.
    png_infop tmp_pInfo = tmp_pPng ? png_create_info_struct(tmp_pPng) : nullptr;
    if (tmp_pInfo == nullptr)
    {
        png_destroy_write_struct(&tmp_pPng, &tmp_pInfo);
        return {};
    }
    // libpng reports its errors by a jump back here.
    if (setjmp(png_jmpbuf(tmp_pPng)))
    {
        // After the jump tmp_strOut may hold part of a file, so it is dropped and callers only
        // ever see the empty-string failure.
        png_destroy_write_struct(&tmp_pPng, &tmp_pInfo);
        return {};
    }
    // Must come before png_write_info so that the header already goes through PngWrite into
    // tmp_strOut.
    png_set_write_fn(tmp_pPng, &tmp_strOut, PngWrite, PngFlush);
    // Every zlib parameter and the filter set are pinned rather than left to library defaults, so
    // the same pixels give the same bytes.
    png_set_compression_level(tmp_pPng, 9);
    png_set_compression_mem_level(tmp_pPng, 9);
    png_set_compression_strategy(tmp_pPng, 0); // Z_DEFAULT_STRATEGY
    png_set_compression_window_bits(tmp_pPng, 15);
    png_set_filter(tmp_pPng, 0, PNG_ALL_FILTERS);
    png_set_IHDR(tmp_pPng, tmp_pInfo, png_uint_32(fp_iSide), png_uint_32(fp_iSide), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(tmp_pPng, tmp_pInfo);
    // Rows lie fp_iSide * 4 bytes apart, so fp_Rgba needs fp_iSide * fp_iSide * 4 bytes. At side
    // 512 that is 2048 bytes per row and 1,048,576 in all.
    for (int y = 0; y < fp_iSide; ++y)
        png_write_row(tmp_pPng, fp_Rgba.data() + size_t(y) * size_t(fp_iSide) * 4);
    png_write_end(tmp_pPng, nullptr);
    png_destroy_write_struct(&tmp_pPng, &tmp_pInfo);
    return tmp_strOut;
}
