// The window services of one process: message queue, windows, menus, dialogs,
// file dialog, message boxes, pointers, capture, invalidation, help, beep and sleep.
// One is installed at start; the Win* and Dos* functions forward to it.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"

class window_system {
public:
    virtual ~window_system() = default;

    // Start and loop.
    // Registers (or replaces) a window class; false for a null name or procedure.
    virtual bool register_class(const char* name, PFNWP proc, ULONG style) = 0;
    // Creates the frame with its menu and client; the client's WM_CREATE runs before
    // this returns, followed by its first WM_SIZE. Returns the frame, 0 on failure (an
    // unknown class, a second frame, or a client that refused WM_CREATE); *client is
    // the client's handle, 0 when it was refused.
    virtual HWND create_std_window(HWND parent, ULONG style, ULONG frame_flags, const char* class_name,
                                   const char* title, ULONG resource_id, HWND* client) = 0;
    // Waits for the next message and fills *msg: the oldest queued one, else WM_PAINT
    // while part of the client is invalid. False once it is WM_QUIT (*msg holds it).
    virtual bool get_msg(QMSG* msg) = 0;
    // Hands msg to its window's procedure and returns what that returned; 0 for a
    // window that does not exist.
    virtual MRESULT dispatch_msg(const QMSG& msg) = 0;
    // Queues a message behind those already queued, to be delivered as it is; false
    // when it cannot be queued.
    virtual bool post_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Calls the window procedure at once; menus and help instances answer their own messages.
    // Returns the procedure's answer; 0 for a window that does not exist.
    virtual MRESULT send_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // The default: WM_CLOSE posts WM_QUIT; WM_PAINT validates; everything else returns 0.
    virtual MRESULT def_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Destroys the frame, given it or its client; the client receives WM_DESTROY first
    // and its queued messages are dropped. False for a window it does not destroy.
    virtual bool destroy_window(HWND hwnd) = 0;
    // The parent (QW_PARENT) of a window: the frame for its client and menu, the desktop
    // for the frame and dialogs; NULLHANDLE for other commands or unknown windows.
    virtual HWND query_window(HWND hwnd, LONG cmd) = 0;
    // The frame's menu (FID_MENU) or client (FID_CLIENT); NULLHANDLE otherwise.
    virtual HWND window_from_id(HWND parent, ULONG id) = 0;
    // The window's size as {0, 0, width, height} in device pixels, inclusive-exclusive
    // (the desktop: the screen); false, *rect untouched, for an unknown window.
    virtual bool query_window_rect(HWND hwnd, RECTL* rect) = 0;
    // Screen sizes in device pixels: SV_CXSCREEN/SV_CYSCREEN the whole screen,
    // SV_CXFULLSCREEN/SV_CYFULLSCREEN the part windows may use; 0 for other indexes.
    virtual LONG query_sys_value(HWND desktop, LONG index) = 0;
    // The process and thread owning a window, each filled where not null.
    virtual bool query_window_process(HWND hwnd, PID* pid, TID* tid) = 0;
    // Adds the task-list entry; returns its handle, 0 on failure.
    virtual HSWITCH add_switch_entry(const SWCNTRL& entry) = 0;

    // Painting. Client coordinates are device pixels from the client's lower-left
    // corner, y upwards; rectangles are inclusive-exclusive.
    // The client's device context; 0 for another window or on failure.
    virtual HDC open_window_dc(HWND hwnd) = 0;
    // The presentation space of the window whose device context this is, sized as the
    // client and resized with it; null on failure.
    virtual HPS create_ps(HDC hdc, SIZEL page, ULONG options) = 0;
    // Releases a presentation space; false for one this system did not create.
    virtual bool destroy_ps(HPS hps) = 0;
    // `count` device capabilities from `start` into out[]: CAPS_HORIZONTAL_RESOLUTION and
    // CAPS_VERTICAL_RESOLUTION in pels per metre, 0 for the rest; false for an unknown hdc.
    virtual bool dev_query_caps(HDC hdc, LONG start, LONG count, LONG* out) = 0;
    // Starts painting the client: *update is the invalid area (empty when none), which
    // becomes valid. Returns hps, or the client's presentation space when hps is null.
    virtual HPS begin_paint(HWND hwnd, HPS hps, RECTL* update) = 0;
    // Ends the paint begun with this presentation space; what was drawn is shown.
    virtual bool end_paint(HPS hps) = 0;
    // Marks a rectangle of the client (null: the whole window) for repainting, clipped
    // to the client; WM_PAINT follows once the queue is empty. False for an unknown window.
    virtual bool invalidate_rect(HWND hwnd, const RECTL* rect, bool include_children) = 0;

    // Dialogs. Item ids are the template's; texts are Latin-1 and end with a terminator.
    // Runs the template `id` modally with `proc`; returns the value given to dismiss_dlg,
    // DID_ERROR when the dialog cannot be shown. The dialog keys follow the window core's
    // rules (window_core_dialogs.h).
    virtual ULONG dlg_box(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id,
                          const void* create_params) = 0;
    // Ends a running dialog with `result` once its procedure returns; false for a dialog
    // that is not running.
    virtual bool dismiss_dlg(HWND dialog, ULONG result) = 0;
    // The default dialog procedure: WM_COMMAND dismisses with the command's id; 0 otherwise.
    virtual MRESULT def_dlg_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // Copies at most max - 1 characters and the terminator; returns the length copied
    // (0 and an empty string for an unknown item; nothing when max <= 0).
    virtual ULONG query_dlg_item_text(HWND dialog, ULONG id, LONG max, char* out) = 0;
    // Sets an item's text; an entry field keeps no more than its text limit. False for
    // an unknown item.
    virtual bool set_dlg_item_text(HWND dialog, ULONG id, const char* text) = 0;
    // False when the field does not hold a number in range; *out is then left as it was.
    virtual bool query_dlg_item_short(HWND dialog, ULONG id, SHORT* out, bool is_signed) = 0;
    // Shows the value as a signed or unsigned decimal; false for an unknown item.
    virtual bool set_dlg_item_short(HWND dialog, ULONG id, USHORT value, bool is_signed) = 0;
    // EM_SETTEXTLIMIT (characters in the low word of mp1) sets an entry field's limit and
    // returns 1; anything else, or an unknown item, returns 0.
    virtual MRESULT send_dlg_item_msg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    // The standard file dialog: fills lReturn (DID_OK, DID_CANCEL) and, on OK, szFullFile
    // with the chosen full name; returns 0 when it cannot be shown.
    virtual HWND file_dlg(HWND parent, HWND owner, FILEDLG* request) = 0;
    // A modal message box with the text, title and MB_* style; returns the MBID_* of the
    // button that closed it.
    virtual ULONG message_box(HWND parent, HWND owner, const char* text, const char* title, ULONG id,
                              ULONG style) = 0;

    // Pointer and capture.
    // The handle of a system pointer (SPTR_ARROW, SPTR_WAIT, SPTR_MOVE).
    virtual HPOINTER query_sys_pointer(HWND desktop, LONG id, bool copy) = 0;
    // Shows the pointer over the client at once, also while a long action runs.
    virtual bool set_pointer(HWND desktop, HPOINTER pointer) = 0;
    // Moves the pointer to a desktop point: device pixels from the screen's lower-left
    // corner, y upwards. False when there is no screen.
    virtual bool set_pointer_pos(HWND desktop, LONG x, LONG y) = 0;
    // Maps points in place between the client and the desktop, both y upwards; true and
    // unchanged when from == to, false for any other pair of windows.
    virtual bool map_window_points(HWND from, HWND to, POINTL* points, LONG count) = 0;
    // Gives the mouse to hwnd while a button is held; NULLHANDLE releases the capture.
    // False for a window that cannot take it.
    virtual bool set_capture(HWND desktop, HWND hwnd) = 0;

    // Help.
    // Creates the help instance and sets init->ulReturnCode; NULLHANDLE on failure.
    virtual HWND create_help_instance(HAB hab, HELPINIT* init) = 0;
    // Ties a help instance to the frame; false for an unknown help instance.
    virtual bool associate_help_instance(HWND help, HWND frame) = 0;
    // False for a help instance that does not exist (any more).
    virtual bool destroy_help_instance(HWND help) = 0;

    // Base services.
    // A tone of `frequency` Hz for `duration_ms`; silent, without error, where there is no sound.
    virtual void beep(ULONG frequency, ULONG duration_ms) = 0;
    // Shows what was drawn and pauses; input waits until the pause is over.
    virtual void sleep(ULONG ms) = 0;

    // Services of a desktop viewer. The defaults stand for a system without them.

    // The oldest queued message for `hwnd` (NULLHANDLE: any window) whose id lies in
    // first..last, after taking in the input that waits; with `remove` it leaves the
    // queue. False when there is none. Never waits.
    virtual bool peek_msg(QMSG*, HWND, ULONG, ULONG, bool) { return false; }
    // WM_TIMER (mp1: the id) every `ms` milliseconds to `hwnd` until stopped; at most
    // one is queued at a time, so a slow handler gets them as fast as it takes them.
    virtual bool start_timer(HWND, ULONG, ULONG) { return false; }
    virtual bool stop_timer(HWND, ULONG) { return false; }
    // The text of a frame control (FID_STATUSLINE).
    virtual bool set_window_text(HWND, const char*) { return false; }
    // Settings kept between runs, by section and key; false when the key has none.
    virtual bool query_profile_string(const char*, const char*, std::string*) { return false; }
    virtual bool write_profile_string(const char*, const char*, const char*) { return false; }
    // The paths dropped on the client since the last call, oldest first.
    virtual std::vector<std::string> take_dropped_files() { return {}; }
};

// Installs the process's window system; the caller keeps ownership.
void install_window_system(window_system* ws);
// The installed window system; asserts that there is one.
window_system& current_window_system();
