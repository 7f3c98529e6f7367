// The window services of one process: message queue, windows, menus, dialogs,
// file dialog, message boxes, pointers, capture, invalidation, help, beep and sleep.
// One is installed at start; the Win* and Dos* functions forward to it.
#pragma once

#include "platform/pm_types.h"

class window_system {
public:
    virtual ~window_system() = default;

    // Start and loop.
    virtual bool register_class(const char* name, PFNWP proc, ULONG style) = 0;
    // Creates the frame with its menu and client; the client's WM_CREATE runs before
    // this returns, followed by its first WM_SIZE. Returns the frame, 0 on failure.
    virtual HWND create_std_window(HWND parent, ULONG style, ULONG frame_flags, const char* class_name,
                                   const char* title, ULONG resource_id, HWND* client) = 0;
    // Waits for the next message; false once it is WM_QUIT.
    virtual bool get_msg(QMSG* msg) = 0;
    virtual MRESULT dispatch_msg(const QMSG& msg) = 0;
    virtual bool post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Calls the window procedure at once; menus and help instances answer their own messages.
    virtual MRESULT send_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // The default: WM_CLOSE posts WM_QUIT; everything else returns 0.
    virtual MRESULT def_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Destroys a frame; its client receives WM_DESTROY first.
    virtual bool destroy_window(HWND hwnd) = 0;
    virtual HWND query_window(HWND hwnd, LONG cmd) = 0;
    virtual HWND window_from_id(HWND parent, ULONG id) = 0;
    virtual bool query_window_rect(HWND hwnd, RECTL* rect) = 0;
    virtual LONG query_sys_value(HWND desktop, LONG index) = 0;
    virtual bool query_window_process(HWND hwnd, PID* pid, TID* tid) = 0;
    virtual HSWITCH add_switch_entry(const SWCNTRL& entry) = 0;

    // Painting.
    virtual HDC open_window_dc(HWND hwnd) = 0;
    // The presentation space of the window whose device context this is; null on failure.
    virtual HPS create_ps(HDC hdc, SIZEL page, ULONG options) = 0;
    virtual bool destroy_ps(HPS hps) = 0;
    virtual bool dev_query_caps(HDC hdc, LONG start, LONG count, LONG* out) = 0;
    virtual HPS begin_paint(HWND hwnd, HPS hps, RECTL* update) = 0;
    virtual bool end_paint(HPS hps) = 0;
    // Marks a rectangle (null: the whole window) for repainting; WM_PAINT follows
    // once the queue is empty.
    virtual bool invalidate_rect(HWND hwnd, const RECTL* rect, bool include_children) = 0;

    // Dialogs.
    // Runs the template `id` modally with `proc`; returns the value given to dismiss_dlg,
    // DID_ERROR when the dialog cannot be shown.
    virtual ULONG dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id,
                          const void* create_params) = 0;
    virtual bool dismiss_dlg(HWND dialog, ULONG result) = 0;
    virtual MRESULT def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Copies at most max - 1 characters and the terminator; returns the length copied.
    virtual ULONG query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) = 0;
    virtual bool set_dlg_item_text(HWND dialog, ULONG id, const char* text) = 0;
    // False when the field does not hold a number in range.
    virtual bool query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) = 0;
    virtual bool set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) = 0;
    virtual MRESULT send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // The standard file dialog: fills lReturn and szFullFile; returns 0 when it cannot be shown.
    virtual HWND file_dlg(HWND parent, HWND owner, FILEDLG* request) = 0;
    virtual ULONG message_box(HWND parent, HWND owner, const char* text, const char* title, ULONG id,
                              ULONG style) = 0;

    // Pointer and capture.
    virtual HPOINTER query_sys_pointer(HWND desktop, LONG id, bool copy) = 0;
    virtual bool set_pointer(HWND desktop, HPOINTER pointer) = 0;
    // Desktop coordinates, y upwards.
    virtual bool set_pointer_pos(HWND desktop, LONG x, LONG y) = 0;
    virtual bool map_window_points(HWND from, HWND to, POINTL* points, LONG count) = 0;
    // NULLHANDLE releases the capture.
    virtual bool set_capture(HWND desktop, HWND hwnd) = 0;

    // Help.
    virtual HWND create_help_instance(HAB hab, HELPINIT* init) = 0;
    virtual bool associate_help_instance(HWND help, HWND frame) = 0;
    virtual bool destroy_help_instance(HWND help) = 0;

    // Base services.
    virtual void beep(ULONG frequency, ULONG duration_ms) = 0;
    // Shows what was drawn and pauses; input waits until the pause is over.
    virtual void sleep(ULONG ms) = 0;
};

// Installs the process's window system; the caller keeps ownership.
void install_window_system(window_system* ws);
// The installed window system; asserts that there is one.
window_system& current_window_system();
