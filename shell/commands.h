// The menu command dispatcher and the two menu operations (check marks, item texts).
#pragma once

#include "platform/pm_types.h"
#include "resources/resource_ids.h"

// The creation parameter of the parameter dialogs: size 4 and the model index.
extern DLGPARAM dialog_parameter;

// Runs the command whose id is the low word of mp1.
void dispatch_command(HWND hwnd, MPARAM mp1, MPARAM mp2);
// Sets or clears the check mark of a menu item of hwnd's frame.
void set_menu_check(HWND hwnd, USHORT id, bool on);
// Sets the text of a menu item of hwnd's frame.
// MM_SETITEMATTR with any mask, as set_menu_check does for the check mark.
void set_menu_attr(HWND hwnd, USHORT id, USHORT mask, USHORT value);
void set_menu_text(HWND hwnd, USHORT id, const char* text);
