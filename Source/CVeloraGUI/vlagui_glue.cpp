// The GUI script API: see vlagui_glue.h. Registered by the manager's constructor.
#include "CVeloraGUI/vlagui_glue.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_scr_main.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
// Passed to Checkpoint at the start of every glue function here and of RegisterScriptFunctions.
constexpr int kFileID = 345;

// The manager, or the Game error naming the function: scripts outlive the manager and keep the
// functions it registered.
CVeloraGUI& RequireGUI(const char* fp_pszGlue)
{
    // GetGUI gives null when there is no manager; the check turns that into a Game error, so no
    // glue function below ever dereferences a missing manager.
    CVeloraGUI* tmp_pGUI = GetGUI();
    if (tmp_pGUI == nullptr)
        ThrowGame(std::string("Error in glue function ") + fp_pszGlue +
                  ": the GUI manager does not exist!");
    return *tmp_pGUI;
}

// Only numbers and strings can name an element or a parameter, since these are the two forms
// WithElementAndParam can route; an absent argument or nil gives false.
bool IsID(lua_State* fp_pL, int fp_iIndex)
{
    const int tmp_iType = lua_type(fp_pL, fp_iIndex);
    return tmp_iType == LUA_TNUMBER || tmp_iType == LUA_TSTRING;
}

// Calls fp_Op with the element (text or number) and parameter (name or number) of arguments 1
// and 2, in the form their Lua types select.
template <typename F> void WithElementAndParam(lua_State* fp_pL, F fp_Op)
{
    // Each argument is classified once, and the four branches cover every combination. So fp_Op
    // must accept both a text and a number in each position; the callers pass generic lambdas with
    // auto parameters, and each branch instantiates a different manager overload.
    const bool tmp_bElementText = GlueIsStrID(fp_pL, 1);
    const bool tmp_bParamText = GlueIsStrID(fp_pL, 2);
    if (tmp_bElementText && tmp_bParamText)
        fp_Op(GlueToText(fp_pL, 1), GlueToText(fp_pL, 2));
    else if (tmp_bElementText)
        fp_Op(GlueToText(fp_pL, 1), GlueToInt(fp_pL, 2));
    else if (tmp_bParamText)
        fp_Op(GlueToInt(fp_pL, 1), GlueToText(fp_pL, 2));
    else
        fp_Op(GlueToInt(fp_pL, 1), GlueToInt(fp_pL, 2));
}
} // namespace

int glue_VLAGUI_AddNewElement(lua_State* fp_pL)
{
    // The lambda does the work inside GlueRun; its return value is the number of results left on
    // the Lua stack.
    return GlueRun(
        fp_pL,
        [](lua_State* fp_pL)
        {
            Checkpoint(kFileID);
            // The manager is looked up before the arguments are checked, so a missing manager is
            // reported first.
            CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_AddNewElement");
            // Class and ID must be strings; the third argument may be text or a number, and its
            // form picks the AddElement overload.
            GlueCheckArgs(fp_pL, "VLAGUI_AddNewElement", {LUA_TSTRING, LUA_TSTRING, kGlueArgID});
            const std::string tmp_strClass = GlueToText(fp_pL, 1);
            const std::string tmp_strID = GlueToText(fp_pL, 2);
            const int tmp_iElement =
                GlueIsStrID(fp_pL, 3)
                    ? tmp_GUI.AddElement(tmp_strClass, tmp_strID, GlueToText(fp_pL, 3))
                    : tmp_GUI.AddElement(tmp_strClass, tmp_strID, GlueToInt(fp_pL, 3));
            // The new element's number is returned to the script as a Lua number.
            lua_pushnumber(fp_pL, tmp_iElement);
            return 1;
        });
}

int glue_VLAGUI_GetElementID(lua_State* fp_pL)
{
    return GlueRun(fp_pL,
                   [](lua_State* fp_pL)
                   {
                       Checkpoint(kFileID);
                       CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_GetElementID");
                       GlueCheckArgs(fp_pL, "VLAGUI_GetElementID", {LUA_TSTRING});
                       // Returns the element number found for the text ID.
                       lua_pushnumber(fp_pL, tmp_GUI.GetElementID(GlueToText(fp_pL, 1)));
                       return 1;
                   });
}

int glue_VLAGUI_SetElementParam(lua_State* fp_pL)
{
    return GlueRun(
        fp_pL,
        [](lua_State* fp_pL)
        {
            Checkpoint(kFileID);
            CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_SetElementParam");
            // For a number value, the argument count picks the value's shape: 3 arguments give a
            // float, 4 a point, 6 a rect. For example, ("btn", 5, 10, 20) sets the point (10, 20);
            // 5 or more than 6 arguments fail.
            const int tmp_iArgs = lua_gettop(fp_pL);
            auto tmp_Fail = []()
            {
                ThrowGame("Error in glue function glue_VLAGUI_SetElementParam: invalid combination "
                          "of arguments!");
            };
            // Arguments 1 and 2 are checked before the value is built, so a bad element or
            // parameter fails first.
            if (!IsID(fp_pL, 1) || !IsID(fp_pL, 2))
                tmp_Fail();
            CGUIValue tmp_Value;
            // The Lua type of argument 3 decides the CGUIValue type. For a boolean or a string,
            // any further arguments are ignored, since the count is only checked for numbers.
            switch (lua_type(fp_pL, 3))
            {
            case LUA_TBOOLEAN:
                tmp_Value.SetBool(GlueToBool(fp_pL, 3));
                break;
            case LUA_TSTRING:
                tmp_Value.SetString(GlueToText(fp_pL, 3));
                break;
            case LUA_TNUMBER:
                if (tmp_iArgs == 3)
                    tmp_Value.SetFloat(GlueToFloat(fp_pL, 3));
                else if (tmp_iArgs == 4)
                    tmp_Value.SetPoint({GlueToFloat(fp_pL, 3), GlueToFloat(fp_pL, 4)});
                else if (tmp_iArgs == 6)
                    tmp_Value.SetRect({GlueToFloat(fp_pL, 3), GlueToFloat(fp_pL, 4),
                                       GlueToFloat(fp_pL, 5), GlueToFloat(fp_pL, 6)});
                else
                    tmp_Fail();
                break;
            default:
                // This also covers a missing third argument, a nil, a table and every other type.
                tmp_Fail();
            }
            // The value and the manager are captured by reference, so the one value built above
            // reaches whichever overload the argument forms select.
            WithElementAndParam(fp_pL, [&tmp_GUI, &tmp_Value](auto fp_Element, auto fp_Param)
                                { tmp_GUI.SetElementParam(fp_Element, fp_Param, tmp_Value); });
            // Setting returns nothing to the script.
            return 0;
        });
}

int glue_VLAGUI_GetElementParam(lua_State* fp_pL)
{
    return GlueRun(
        fp_pL,
        [](lua_State* fp_pL)
        {
            Checkpoint(kFileID);
            CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_GetElementParam");
            // The same guard as the setter; only the first two arguments are read.
            if (!IsID(fp_pL, 1) || !IsID(fp_pL, 2))
                ThrowGame("Error in glue function glue_VLAGUI_GetElementParam: invalid combination "
                          "of arguments!");
            CGUIValue tmp_Value;
            // The manager fills tmp_Value, and the type it leaves there decides how many results
            // are pushed.
            WithElementAndParam(fp_pL, [&tmp_GUI, &tmp_Value](auto fp_Element, auto fp_Param)
                                { tmp_GUI.GetElementParam(fp_Element, fp_Param, tmp_Value); });
            // A float or bool gives one result, a point two (x, y) and a rect four (x, y, w, h).
            switch (tmp_Value.GetType())
            {
            case GUIVAL_FLOAT:
                lua_pushnumber(fp_pL, tmp_Value.GetFloat());
                return 1;
            case GUIVAL_BOOL:
                lua_pushboolean(fp_pL, tmp_Value.GetBool() ? 1 : 0);
                return 1;
            case GUIVAL_STRING:
                // The length is passed explicitly, so a string with embedded zero bytes reaches
                // Lua whole.
                lua_pushlstring(fp_pL, tmp_Value.GetString().data(), tmp_Value.GetString().size());
                return 1;
            case GUIVAL_POINT:
                lua_pushnumber(fp_pL, tmp_Value.GetPoint().x);
                lua_pushnumber(fp_pL, tmp_Value.GetPoint().y);
                return 2;
            case GUIVAL_RECT:
                lua_pushnumber(fp_pL, tmp_Value.GetRect().x);
                lua_pushnumber(fp_pL, tmp_Value.GetRect().y);
                lua_pushnumber(fp_pL, tmp_Value.GetRect().w);
                lua_pushnumber(fp_pL, tmp_Value.GetRect().h);
                return 4;
            // Any other value type ends in a Game error instead of a result.
            default:
                ThrowGame(
                    "Error in glue function glue_VLAGUI_GetElementParam: invalid value type!");
            }
        });
}

int glue_VLAGUI_ExecuteElementCommand(lua_State* fp_pL)
{
    return GlueRun(
        fp_pL,
        [](lua_State* fp_pL)
        {
            Checkpoint(kFileID);
            CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_ExecuteElementCommand");
            // The returned flag tells whether a third, delay argument was given; the element may
            // be text or a number, and the command must be a number.
            const bool tmp_bDelay = GlueCheckArgs(fp_pL, "VLAGUI_ExecuteElementCommand",
                                                  {kGlueArgID, LUA_TNUMBER, LUA_TNUMBER}, true);
            const int tmp_iCommand = GlueToInt(fp_pL, 2);
            // Without a delay argument the command is passed a delay of 0.
            const float tmp_fDelay = tmp_bDelay ? GlueToFloat(fp_pL, 3) : 0.0f;
            // The form of argument 1 picks the manager overload: text ID or element number.
            if (GlueIsStrID(fp_pL, 1))
                tmp_GUI.ExecuteElementCommand(GlueToText(fp_pL, 1), tmp_iCommand, tmp_fDelay);
            else
                tmp_GUI.ExecuteElementCommand(GlueToInt(fp_pL, 1), tmp_iCommand, tmp_fDelay);
            return 0;
        });
}

int glue_VLAGUI_SetCurTip(lua_State* fp_pL)
{
    return GlueRun(fp_pL,
                   [](lua_State* fp_pL)
                   {
                       Checkpoint(kFileID);
                       CVeloraGUI& tmp_GUI = RequireGUI("glue_VLAGUI_SetCurTip");
                       GlueCheckArgs(fp_pL, "VLAGUI_SetCurTip", {kGlueArgID});
                       // The tip element is named by text or by number; the form picks the
                       // overload.
                       if (GlueIsStrID(fp_pL, 1))
                           tmp_GUI.SetCurTip(GlueToText(fp_pL, 1));
                       else
                           tmp_GUI.SetCurTip(GlueToInt(fp_pL, 1));
                       return 0;
                   });
}

// Registers six script names, each bound to the glue function of the same name with the prefix
// glue_.
void CVeloraGUI::RegisterScriptFunctions()
{
    Checkpoint(kFileID);
    CVelora* tmp_pVLA = GetEngine();
    tmp_pVLA->RegisterScriptFunction("VLAGUI_AddNewElement", glue_VLAGUI_AddNewElement);
    tmp_pVLA->RegisterScriptFunction("VLAGUI_GetElementID", glue_VLAGUI_GetElementID);
    tmp_pVLA->RegisterScriptFunction("VLAGUI_SetElementParam", glue_VLAGUI_SetElementParam);
    tmp_pVLA->RegisterScriptFunction("VLAGUI_GetElementParam", glue_VLAGUI_GetElementParam);
    tmp_pVLA->RegisterScriptFunction("VLAGUI_ExecuteElementCommand",
                                     glue_VLAGUI_ExecuteElementCommand);
    tmp_pVLA->RegisterScriptFunction("VLAGUI_SetCurTip", glue_VLAGUI_SetCurTip);
}
