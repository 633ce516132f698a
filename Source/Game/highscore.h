// The best result: the record holder's name and time in memory and in the file DATA/qbhs.dat
// (the name's bytes, a zero byte, the time as a little-endian 32-bit float), and its display
// on the main screen.
#pragma once

#include <string>

extern std::string g_strBestName;
extern float g_fBestTime;

// Path of the best-result file, relative to the working directory.
inline constexpr const char* kBestResultFile = "DATA/qbhs.dat";

// Reads the file; false (and the defaults "Unknown", 100000 s) when there is none. A damaged
// file raises a Game error.
bool LoadFile();
// Writes the best result through a temporary file in the same folder that then replaces the
// old file, so the record is never lost half-written.
void SaveFile();
// Reads the file and shows the record on the main screen, or hides the record when none.
void ShowBestResult();
