// Program actions that record element events for the GUI class tests: "REC_<event>" appends
// "<event>" (followed by ":<n>" for each number the action was given) to RecordedEvents().
#pragma once

#include "CVeloraGUI/vlagui_main.h"

#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string>& RecordedEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

inline void RecordEvent(const char* fp_pszName)
{
    std::string tmp_strEvent = fp_pszName;
    for (const CGUIValue& tmp_Arg : GetGUI()->GetActionArgs())
    {
        if (tmp_Arg.GetType() != GUIVAL_FLOAT)
            continue;
        char tmp_szNumber[32];
        std::snprintf(tmp_szNumber, sizeof(tmp_szNumber), ":%g", tmp_Arg.GetFloat());
        tmp_strEvent += tmp_szNumber;
    }
    RecordedEvents().push_back(tmp_strEvent);
}

// Registers REC_enter, REC_leave, REC_click, REC_press, REC_hold, REC_hotkey, REC_enable,
// REC_disable, REC_check, REC_uncheck and REC_show, and empties the record.
inline void RegisterEventRecorders(CVeloraGUI* fp_pGUI)
{
    struct Recorder
    {
        const char* m_pszName;
        GUIActionFunc m_pfnAction;
    };
    static const Recorder s_Recorders[] = {
        {"REC_enter", [] { RecordEvent("enter"); }},
        {"REC_leave", [] { RecordEvent("leave"); }},
        {"REC_click", [] { RecordEvent("click"); }},
        {"REC_press", [] { RecordEvent("press"); }},
        {"REC_hold", [] { RecordEvent("hold"); }},
        {"REC_hotkey", [] { RecordEvent("hotkey"); }},
        {"REC_enable", [] { RecordEvent("enable"); }},
        {"REC_disable", [] { RecordEvent("disable"); }},
        {"REC_check", [] { RecordEvent("check"); }},
        {"REC_uncheck", [] { RecordEvent("uncheck"); }},
        {"REC_show", [] { RecordEvent("show"); }},
    };
    for (const Recorder& tmp_Recorder : s_Recorders)
        fp_pGUI->RegisterAction(tmp_Recorder.m_pfnAction, tmp_Recorder.m_pszName);
    RecordedEvents().clear();
}

// The events recorded since the last call.
inline std::vector<std::string> TakeEvents()
{
    std::vector<std::string> tmp_Events;
    tmp_Events.swap(RecordedEvents());
    return tmp_Events;
}
