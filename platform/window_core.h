// The part of a window system that does not depend on how windows are shown: the
// default window and dialog procedures and the dialog items' text and number services,
// written once for every backend (the Qt one and the scripted fake derive from it).
// The dialog-item rules are in window_core_dialogs.h, the queue in window_core_queue.h.
#pragma once

#include <optional>
#include <string>

#include "platform/window_system.h"

class window_core : public window_system {
public:
    // WM_CLOSE posts WM_QUIT; WM_PAINT validates the window, so that a window that does
    // not paint is not asked again; everything else returns 0.
    MRESULT def_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // WM_COMMAND dismisses the dialog with the command's id; everything else returns 0.
    MRESULT def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // The item's text, cut to max - 1 characters, and its terminator; returns the length
    // copied. 0 with an empty string for an unknown dialog or item (nothing when max <= 0).
    ULONG query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) override;
    // The item's text as parse_dialog_short reads it; false (and *out unchanged) when it
    // is no number in range or the item does not exist.
    bool query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) override;
    // Sets the item's text to the decimal value (format_dialog_short).
    bool set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) override;

protected:
    // The whole text of a dialog item; none when the dialog or the item does not exist.
    virtual std::optional<std::string> item_text(HWND dialog, ULONG id) = 0;
    // Drops the invalid area of a window, as a paint that drew nothing would.
    virtual void validate(HWND hwnd) = 0;
};
