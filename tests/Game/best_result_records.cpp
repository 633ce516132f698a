// The saver's numbered records (see best_result_records.h).
#include "best_result_records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Largest index that fits the seven digits after "R"; RecordIndexOf refuses any parsed value above
// it.
constexpr int kMaxIndex = 9999999;
}

std::string RecordName(int fp_iIndex)
{
    char tmp_szName[16];
    // "%07d" pads with zeros to seven digits, so index 42 gives "R0000042": eight characters plus
    // the terminator in a sixteen-byte buffer.
    std::snprintf(tmp_szName, sizeof(tmp_szName), "R%07d", fp_iIndex);
    return tmp_szName;
}

float RecordTime(int fp_iIndex)
{
    // Exact in single precision for every index up to 2^23.
    return static_cast<float>(fp_iIndex) + 0.5f;
}

std::string RecordBytes(int fp_iIndex)
{
    std::string tmp_strBytes = RecordName(fp_iIndex);
    tmp_strBytes.push_back('\0');
    const float tmp_fTime = RecordTime(fp_iIndex);
    uint32_t tmp_uiBits = 0;
    // memcpy takes the float's bit pattern without reading it through a pointer of another type.
    std::memcpy(&tmp_uiBits, &tmp_fTime, sizeof(tmp_uiBits));
    // Shifting out the low byte first gives little-endian bytes whatever the host's own byte
    // order.
    for (int i = 0; i < 4; ++i)
        tmp_strBytes.push_back(static_cast<char>((tmp_uiBits >> (8 * i)) & 0xFF));
    return tmp_strBytes;
}

int RecordIndexOf(const std::string& fp_strBytes)
{
    // A whole record is eight name characters, one zero byte and four time bytes: 13 bytes.
    if (fp_strBytes.size() != 13 || fp_strBytes[0] != 'R')
        return -1;
    int tmp_iIndex = 0;
    for (size_t i = 1; i < 8; ++i)
    {
        if (fp_strBytes[i] < '0' || fp_strBytes[i] > '9')
            return -1;
        tmp_iIndex = tmp_iIndex * 10 + (fp_strBytes[i] - '0');
    }
    // Rebuilding the record from the parsed index and comparing all 13 bytes refuses a right name
    // with another record's time or a wrong zero byte.
    if (tmp_iIndex > kMaxIndex || RecordBytes(tmp_iIndex) != fp_strBytes)
        return -1;
    return tmp_iIndex;
}
