// libFuzzer target: the GUISTYLEDATA loader on any bytes, stored as STY_FUZZ and then applied to
// one element of every class, which are updated and drawn.
#include "fuzz_gui_engine.h"

#include "CVeloraGUI/vlagui_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize)
{
    GUIFuzzRun(
        [&]
        {
            RESLOAD_GUIStyleData(fp_pData, static_cast<int>(fp_uSize), "STY_FUZZ", 0, 0, 0, 0);
            GUIFuzzLoadData(R"(<desktop>
  <window id="W" style="STY_FUZZ" visible="1">
    <tile id="T" style="STY_FUZZ"/><advtile id="AT" style="STY_FUZZ"/>
    <animtile id="AN" style="STY_FUZZ"/><label id="L" style="STY_FUZZ"/>
    <textbox id="TB" style="STY_FUZZ"/><button id="B" style="STY_FUZZ"/>
    <checkbox id="C" style="STY_FUZZ"/><verscroll id="VS" style="STY_FUZZ"/>
    <horscroll id="HS" style="STY_FUZZ"/><listbox id="LB" style="STY_FUZZ"/>
    <scrollbox id="SB" style="STY_FUZZ"/><flex id="F" style="STY_FUZZ"/>
    <timer id="TM" style="STY_FUZZ"/><tip id="TP" style="STY_FUZZ"/>
  </window>
</desktop>)");
        });
    return 0;
}
