// The GUI fuzz targets' engine: one engine per process on the null graphics device (800 x 600),
// started in a scratch folder whose DATA/ holds a texture, the game's font and techniques, a
// style STY_F and an enumeration ENUM_F, with scripts started; a fresh GUI manager per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Builds a new GUI manager, runs fp_Load on it, then two updates and one drawing pass. Engine
// errors (CEHSException, plain-text throws) are the handled outcome of bad data and end the
// input quietly, as the program's top-level handler ends a run with a report.
void GUIFuzzRun(const std::function<void()>& fp_Load);

// Loads fixed GUI data text (for targets whose input is a resource the data refers to).
void GUIFuzzLoadData(const char* fp_pszXML);
