/*
 * Answers default messages itself and routes dialog-item text and numbers through item_text and
 * the pure functions of window_core_dialogs.h, keeping no state of its own.
 */
#include "platform/window_core.h"

#include "platform/pm_constants.h"
#include "platform/window_core_dialogs.h"

MRESULT window_core::def_window_proc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    if (msg == WM_CLOSE) post_msg(hwnd, WM_QUIT, 0, 0);
    if (msg == WM_PAINT) validate(hwnd);
    return 0;
}

MRESULT window_core::def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM) {
    // The command id is read from the low 16 bits of mp1, where press_action puts the button's id.
    if (msg == WM_COMMAND) dismiss_dlg(dialog, USHORT1FROMMP(mp1));
    return 0;
}

ULONG window_core::query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) {
    if (!out || max <= 0) return 0;
    const std::optional<std::string> text = item_text(dialog, id);
    // A missing item is copied as an empty string, so `out` is terminated on this path too.
    return copy_item_text(text ? *text : std::string(), max, out);
}

bool window_core::query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) {
    if (!out) return false;
    const std::optional<std::string> text = item_text(dialog, id);
    if (!text) return false;
    const std::optional<SHORT> value = parse_dialog_short(*text, is_signed);
    if (!value) return false;
    *out = *value;
    return true;
}

bool window_core::set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) {
    return set_dlg_item_text(dialog, id, format_dialog_short(value, is_signed).c_str());
}
