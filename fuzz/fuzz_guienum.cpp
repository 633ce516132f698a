// libFuzzer target: the GUIENUMDATA loader on any bytes, stored as ENUM_FUZZ and then used as
// the frames of an animated tile that is updated and drawn.
#include "fuzz_gui_engine.h"

#include "CVeloraGUI/vlagui_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize)
{
    GUIFuzzRun(
        [&]
        {
            RESLOAD_GUIEnumData(fp_pData, static_cast<int>(fp_uSize), "ENUM_FUZZ", 0, 0, 0, 0);
            GUIFuzzLoadData(R"(<desktop><animtile id="A" coords="10 10 64 64" visible="1"
                enum_frames="ENUM_FUZZ" time_animcycle="0.05" looped="1"/></desktop>)");
        });
    return 0;
}
