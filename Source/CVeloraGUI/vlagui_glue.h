// The GUI script API: six global script functions over the GUI manager, following the engine's
// glue pattern (checkpoint, argument checks, conversion, call, results).
#pragma once

struct lua_State;

int glue_VLAGUI_AddNewElement(lua_State* fp_pL);
int glue_VLAGUI_GetElementID(lua_State* fp_pL);
int glue_VLAGUI_SetElementParam(lua_State* fp_pL);
int glue_VLAGUI_GetElementParam(lua_State* fp_pL);
int glue_VLAGUI_ExecuteElementCommand(lua_State* fp_pL);
int glue_VLAGUI_SetCurTip(lua_State* fp_pL);
