// libFuzzer target: the GUIDATA loader on any bytes, followed by two GUI updates and a drawing
// pass of whatever elements it made (see fuzz_gui_engine.h for the engine it runs in).
#include "fuzz_gui_engine.h"

#include "CVeloraGUI/vlagui_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize)
{
    GUIFuzzRun([&]
               { RESLOAD_GUIData(fp_pData, static_cast<int>(fp_uSize), "GUI_FUZZ", 0, 0, 0, 0); });
    return 0;
}
