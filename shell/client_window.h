// The window procedure of the one client window: creation, geometry, painting,
// and the mouse and key input of the interaction modes.
#pragma once

#include "platform/pm_types.h"

// The class name of the client window.
inline constexpr const char* client_class_name = "Draw";

// Returns 1 for WM_ERASEBACKGROUND, the default procedure's result for messages
// it does not handle, and 0 otherwise.
MRESULT client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
