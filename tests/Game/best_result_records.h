// The numbered best-result records the saver writes while it is killed: record i holds the name
// "R" + seven digits of i and the time i + 0.5 s, so no two records share a name or a time and
// a file mixing two of them decodes to neither.
#pragma once

#include <string>

std::string RecordName(int fp_iIndex);
float RecordTime(int fp_iIndex);
// The file bytes of record fp_iIndex: name, zero byte, time (little-endian float).
std::string RecordBytes(int fp_iIndex);
// The index of the record whose bytes are exactly fp_strBytes; -1 when they are no whole record.
int RecordIndexOf(const std::string& fp_strBytes);
