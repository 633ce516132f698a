// Files built into the `vla` binary (the table is generated from the repository's files by
// embed_files.cmake), so that what `vla new` writes does not depend on where vla is installed.
#pragma once

#include <cstddef>
#include <string_view>

struct SVlaEmbeddedFile
{
    const char* m_pszName;
    const unsigned char* m_pData;
    size_t m_uSize;
};

extern const SVlaEmbeddedFile kVlaEmbeddedFiles[];
extern const size_t kVlaEmbeddedFileCount;

// The bytes of the embedded file fp_strName; empty when there is none of that name.
inline std::string_view VlaEmbeddedFile(std::string_view fp_strName)
{
    for (size_t i = 0; i < kVlaEmbeddedFileCount; ++i)
        if (fp_strName == kVlaEmbeddedFiles[i].m_pszName)
            return {reinterpret_cast<const char*>(kVlaEmbeddedFiles[i].m_pData),
                    kVlaEmbeddedFiles[i].m_uSize};
    return {};
}
