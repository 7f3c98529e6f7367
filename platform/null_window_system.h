// A window system with no windows, for headless drawing, benchmarks and fuzzing: every
// service answers "nothing there" and does nothing, so that the core's pointer and
// message calls are harmless. It owns no state and touches none.
#pragma once

#include "platform/window_system.h"

// Answers each call at once with a fixed failure or zero value. No window procedure, dialog
// procedure or message queue is involved, so a procedure passed in is never called and a message
// posted is never delivered. The services defined inside the class leave their output arguments
// unwritten; window creation, the window rectangle and the dialog text query, defined apart, fill
// theirs with empty values. Callers must therefore check the result before they use an output.
class null_window_system : public window_system {
public:
    bool register_class(const char*, PFNWP, ULONG) override { return false; }
    HWND create_std_window(HWND, ULONG, ULONG, const char*, const char*, ULONG, HWND* client) override;
    // False is also what ends the usual get-and-dispatch loop, so such a loop stops before its
    // first message.
    bool get_msg(QMSG*) override { return false; }
    MRESULT dispatch_msg(const QMSG&) override { return 0; }
    bool post_msg(HWND, ULONG, MPARAM, MPARAM) override { return false; }
    MRESULT send_msg(HWND, ULONG, MPARAM, MPARAM) override { return 0; }
    MRESULT def_window_proc(HWND, ULONG, MPARAM, MPARAM) override { return 0; }
    bool destroy_window(HWND) override { return false; }
    HWND query_window(HWND, LONG) override { return NULLHANDLE; }
    HWND window_from_id(HWND, ULONG) override { return NULLHANDLE; }
    bool query_window_rect(HWND, RECTL* rect) override;
    LONG query_sys_value(HWND, LONG) override { return 0; }
    bool query_window_process(HWND, PID*, TID*) override { return false; }
    HSWITCH add_switch_entry(const SWCNTRL&) override { return 0; }

    HDC open_window_dc(HWND) override { return 0; }
    HPS create_ps(HDC, SIZEL, ULONG) override { return nullptr; }
    bool destroy_ps(HPS) override { return false; }
    // The array is left as it was, so a caller that ignores the result needs its own defaults in
    // it.
    bool dev_query_caps(HDC, LONG, LONG, LONG*) override { return false; }
    HPS begin_paint(HWND, HPS, RECTL*) override { return nullptr; }
    bool end_paint(HPS) override { return false; }
    bool invalidate_rect(HWND, const RECTL*, bool) override { return false; }

    ULONG dlg_box(HWND, HWND, PFNWP, HMODULE, ULONG, const void*) override;
    bool dismiss_dlg(HWND, ULONG) override { return false; }
    MRESULT def_dlg_proc(HWND, ULONG, MPARAM, MPARAM) override { return 0; }
    ULONG query_dlg_item_text(HWND, ULONG, LONG max, char* out) override;
    bool set_dlg_item_text(HWND, ULONG, const char*) override { return false; }
    // Unlike the text query, this leaves the number unwritten.
    bool query_dlg_item_short(HWND, ULONG, SHORT*, bool) override { return false; }
    bool set_dlg_item_short(HWND, ULONG, USHORT, bool) override { return false; }
    MRESULT send_dlg_item_msg(HWND, ULONG, ULONG, MPARAM, MPARAM) override { return 0; }
    HWND file_dlg(HWND, HWND, FILEDLG*) override { return NULLHANDLE; }
    ULONG message_box(HWND, HWND, const char*, const char*, ULONG, ULONG) override;

    HPOINTER query_sys_pointer(HWND, LONG, bool) override { return 0; }
    bool set_pointer(HWND, HPOINTER) override { return false; }
    bool set_pointer_pos(HWND, LONG, LONG) override { return false; }
    // The points keep their old coordinates.
    bool map_window_points(HWND, HWND, POINTL*, LONG) override { return false; }
    bool set_capture(HWND, HWND) override { return false; }

    HWND create_help_instance(HAB, HELPINIT*) override { return NULLHANDLE; }
    bool associate_help_instance(HWND, HWND) override { return false; }
    bool destroy_help_instance(HWND) override { return false; }

    void beep(ULONG, ULONG) override {}
    // Returns at once, so a loop paced by it runs without pause.
    void sleep(ULONG) override {}
};
