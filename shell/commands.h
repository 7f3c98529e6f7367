// The menu command dispatcher and the two menu operations (check marks, item texts).
#pragma once

#include "platform/pm_types.h"

// Ids of the menu items the shell touches by name.
constexpr USHORT IDM_CUT = 14;
constexpr USHORT IDM_EXIT = 28;
constexpr USHORT IDM_ABOUT = 30;
constexpr USHORT IDM_SAVE_PICTURE = 31;
constexpr USHORT IDM_MINI_VR = 60;
constexpr USHORT IDM_TELESCOPE = 62;
constexpr USHORT IDM_SOUND = 63;
constexpr USHORT IDM_BOX_CLIPPING = 64;
constexpr USHORT IDM_REDRAW = 70;
constexpr USHORT IDM_WORLD_COORDINATE = 72;
constexpr USHORT IDM_WALK = 85;

// The creation parameter of the parameter dialogs: size 4 and the model index.
extern DLGPARAM dialog_parameter;

// Runs the command whose id is the low word of mp1.
void dispatch_command(HWND hwnd, MPARAM mp1, MPARAM mp2);
// Sets or clears the check mark of a menu item of hwnd's frame.
void set_menu_check(HWND hwnd, USHORT id, bool on);
// Sets the text of a menu item of hwnd's frame.
void set_menu_text(HWND hwnd, USHORT id, const char* text);
