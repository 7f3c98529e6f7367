/*
 * Passes the window, message, dialog, help, timer and profile calls on to the one installed
 * window_system. install_window_system() has to run before any call that reaches it; starting and
 * ending the anchor block and the queue do not. On the way the wrappers drop arguments the window
 * system has no use for, turn BOOL into bool, and replace some null strings by empty ones or
 * refuse null pointers. The exceptions with work of their own are WinPeekMsg, WinStartTimer and
 * the profile query.
 */
#include "platform/pm_win.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {
// Not owned: nothing here deletes it, so whoever installs a window system keeps it alive for as
// long as calls may come.
window_system* installed = nullptr;
// There is one anchor block and one queue, so fixed handles do; they differ from 0 so that a
// caller testing for a null handle sees success.
constexpr HAB the_anchor_block = 1;
constexpr HMQ the_queue = 1;
}  // namespace

// Replaces the former pointer without releasing it. After a null, no forwarding call may be made
// until another is installed.
void install_window_system(window_system* ws) { installed = ws; }

window_system& current_window_system() {
    // With NDEBUG the assertion is compiled out, so installing first is a duty of the caller.
    assert(installed && "no window system installed");
    return *installed;
}

HAB WinInitialize(ULONG) { return the_anchor_block; }
BOOL WinTerminate(HAB) { return 1; }
HMQ WinCreateMsgQueue(HAB, LONG) { return the_queue; }
BOOL WinDestroyMsgQueue(HMQ) { return 1; }

BOOL WinRegisterClass(HAB, const char* name, PFNWP proc, ULONG style, ULONG) {
    return current_window_system().register_class(name, proc, style);
}

HWND WinCreateStdWindow(HWND parent, ULONG style, ULONG* frame_flags, const char* class_name, const char* title,
                        ULONG, HMODULE, ULONG resource_id, HWND* client) {
    // Null frame flags count as none set. Class name and title go on as they are, null included,
    // unlike the text in WinSetWindowText.
    return current_window_system().create_std_window(parent, style, frame_flags ? *frame_flags : 0, class_name,
                                                     title, resource_id, client);
}

// The window and message range are ignored here: the next message is taken whatever it is for.
// WinPeekMsg does pass its filter on.
BOOL WinGetMsg(HAB, QMSG* msg, HWND, ULONG, ULONG) { return current_window_system().get_msg(msg); }
MRESULT WinDispatchMsg(HAB, const QMSG* msg) { return current_window_system().dispatch_msg(*msg); }

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return current_window_system().post_msg(hwnd, msg, mp1, mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return current_window_system().send_msg(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return current_window_system().def_window_proc(hwnd, msg, mp1, mp2);
}

BOOL WinDestroyWindow(HWND hwnd) { return current_window_system().destroy_window(hwnd); }
HWND WinQueryWindow(HWND hwnd, LONG cmd) { return current_window_system().query_window(hwnd, cmd); }
HWND WinWindowFromID(HWND parent, ULONG id) { return current_window_system().window_from_id(parent, id); }

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
    // A null rectangle gives 0 without asking the window system.
    return rect && current_window_system().query_window_rect(hwnd, rect);
}

LONG WinQuerySysValue(HWND desktop, LONG index) { return current_window_system().query_sys_value(desktop, index); }

BOOL WinQueryWindowProcess(HWND hwnd, PID* pid, TID* tid) {
    return current_window_system().query_window_process(hwnd, pid, tid);
}

HSWITCH WinAddSwitchEntry(const SWCNTRL* entry) {
    return entry ? current_window_system().add_switch_entry(*entry) : 0;
}

HDC WinOpenWindowDC(HWND hwnd) { return current_window_system().open_window_dc(hwnd); }
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update) { return current_window_system().begin_paint(hwnd, hps, update); }
BOOL WinEndPaint(HPS hps) { return current_window_system().end_paint(hps); }

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL include_children) {
    return current_window_system().invalidate_rect(hwnd, rect, include_children != 0);
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, const void* create_params) {
    return current_window_system().dlg_box(parent, owner, proc, module, id, create_params);
}

BOOL WinDismissDlg(HWND dialog, ULONG result) { return current_window_system().dismiss_dlg(dialog, result); }

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return current_window_system().def_dlg_proc(dialog, msg, mp1, mp2);
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, char* out) {
    // Without room for even a terminator nothing is written, so `out` must not be read as a string
    // after such a call.
    if (!out || max <= 0) return 0;
    return current_window_system().query_dlg_item_text(dialog, id, max, out);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text) {
    return current_window_system().set_dlg_item_text(dialog, id, text ? text : "");
}

BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* out, BOOL is_signed) {
    return out && current_window_system().query_dlg_item_short(dialog, id, out, is_signed != 0);
}

BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL is_signed) {
    // The value travels as unsigned 16 bits with the sign flag beside it: a caller's -5 arrives as
    // 65531 and is_signed set.
    return current_window_system().set_dlg_item_short(dialog, id, value, is_signed != 0);
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return current_window_system().send_dlg_item_msg(dialog, id, msg, mp1, mp2);
}

HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* request) {
    return request ? current_window_system().file_dlg(parent, owner, request) : NULLHANDLE;
}

MRESULT WinDefFileDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // File dialogs share the default handling of ordinary dialogs; WinDefDlgProc makes the same
    // call.
    return current_window_system().def_dlg_proc(dialog, msg, mp1, mp2);
}

ULONG WinMessageBox(HWND parent, HWND owner, const char* text, const char* title, ULONG id, ULONG style) {
    return current_window_system().message_box(parent, owner, text ? text : "", title ? title : "", id, style);
}

HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy) {
    return current_window_system().query_sys_pointer(desktop, id, copy != 0);
}

BOOL WinSetPointer(HWND desktop, HPOINTER pointer) { return current_window_system().set_pointer(desktop, pointer); }
BOOL WinSetPointerPos(HWND desktop, LONG x, LONG y) { return current_window_system().set_pointer_pos(desktop, x, y); }

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count) {
    // An empty or negative count gives 0 rather than counting as a mapping that succeeded.
    return points && count > 0 && current_window_system().map_window_points(from, to, points, count);
}

BOOL WinSetCapture(HWND desktop, HWND hwnd) { return current_window_system().set_capture(desktop, hwnd); }

HWND WinCreateHelpInstance(HAB hab, HELPINIT* init) {
    return init ? current_window_system().create_help_instance(hab, init) : NULLHANDLE;
}

BOOL WinAssociateHelpInstance(HWND help, HWND frame) {
    return current_window_system().associate_help_instance(help, frame);
}

BOOL WinDestroyHelpInstance(HWND help) { return current_window_system().destroy_help_instance(help); }

ULONG DosBeep(ULONG frequency, ULONG duration_ms) {
    current_window_system().beep(frequency, duration_ms);
    // The Dos calls report success as 0, the reverse of the Win calls, where 0 means failure.
    return 0;
}

ULONG DosSleep(ULONG ms) {
    current_window_system().sleep(ms);
    return 0;
}

BOOL WinPeekMsg(HAB, QMSG* msg, HWND hwnd, ULONG first, ULONG last, ULONG options) {
    // The message lands in a local first, so the caller's record stays unchanged when none is
    // found, and `msg` may be null to ask only whether one is waiting. With PM_REMOVE and a null
    // `msg` the message found is taken off and dropped.
    QMSG found;
    // PM_NOREMOVE is 0 and has no bit to test, so leaving a message in place is simply the absence
    // of PM_REMOVE.
    if (!current_window_system().peek_msg(&found, hwnd, first, last, (options & PM_REMOVE) != 0)) return 0;
    if (msg) *msg = found;
    return 1;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG ms) {
    // The id doubles as the success value, so a timer with id 0 cannot be told from a failure.
    return current_window_system().start_timer(hwnd, id, ms) ? id : 0;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) { return current_window_system().stop_timer(hwnd, id); }

BOOL WinSetWindowText(HWND hwnd, const char* text) {
    return current_window_system().set_window_text(hwnd, text ? text : "");
}

ULONG PrfQueryProfileString(HINI, const char* app, const char* key, const char* fallback, char* out, ULONG size) {
    if (!out || size == 0) return 0;
    std::string value;
    // The fallback serves for a missing name as well as for a failed lookup; a lookup that
    // succeeds with an empty value keeps that value.
    if (!app || !key || !current_window_system().query_profile_string(app, key, &value))
        value = fallback ? fallback : "";
    // One byte is held back for the terminator, and longer values are cut without notice: ten
    // characters with a size of 8 copy 7, put the zero in out[7] and return 7. A size of 1 gives
    // an empty string and 0; a size of 0 would wrap around in the subtraction, hence the test at
    // the top.
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n);
}

BOOL PrfWriteProfileString(HINI, const char* app, const char* key, const char* value) {
    if (!app || !key) return 0;
    // A null value is passed on as an empty string, so callers cannot use it to ask for the key's
    // removal.
    return current_window_system().write_profile_string(app, key, value ? value : "");
}

// The window is ignored: the files are handed out whichever window asks.
std::vector<std::string> WinTakeDroppedFiles(HWND) { return current_window_system().take_dropped_files(); }
