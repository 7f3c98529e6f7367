/*
 * Empties the caller's outputs, where given, so that code which ignores the failed result still
 * reads defined values.
 */
#include "platform/null_window_system.h"

#include "platform/pm_constants.h"

HWND null_window_system::create_std_window(HWND, ULONG, ULONG, const char*, const char*, ULONG, HWND* client) {
    if (client) *client = NULLHANDLE;
    return NULLHANDLE;
}

bool null_window_system::query_window_rect(HWND, RECTL* rect) {
    if (rect) *rect = RECTL{};
    return false;
}

ULONG null_window_system::dlg_box(HWND, HWND, PFNWP, HMODULE, ULONG, const void*) { return DID_ERROR; }

ULONG null_window_system::query_dlg_item_text(HWND, ULONG, LONG max, char* out) {
    // With max 0 there is no room even for the terminator.
    if (out && max > 0) out[0] = '\0';
    return 0;
}

// A question put to the user comes back as cancelled.
ULONG null_window_system::message_box(HWND, HWND, const char*, const char*, ULONG, ULONG) { return MBID_CANCEL; }
