// The window services the program calls, by their platform names. Each one
// forwards to the installed window_system.
#pragma once

#include "platform/pm_constants.h"
#include "platform/window_system.h"

// Declares the message-driven window interface as free functions, where the handles returned by
// some calls are passed to the others. A program obtains an anchor block (HAB), then a message
// queue, registers a window class with its procedure and creates a standard window from it. It
// then alternates WinGetMsg and WinDispatchMsg to bring messages to that procedure, which hands
// what it does not treat to WinDefWindowProc. Teardown runs in the opposite order: window, queue,
// anchor block.
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinRegisterClass(HAB hab, const char* name, PFNWP proc, ULONG style, ULONG window_words);
// Yields two handles: the frame is the return value, and the client window inside it comes back
// through `client`. The class must be registered beforehand, since its procedure serves the
// client.
HWND WinCreateStdWindow(HWND parent, ULONG style, ULONG* frame_flags, const char* class_name, const char* title,
                        ULONG client_style, HMODULE module, ULONG resource_id, HWND* client);
// Returns FALSE when it takes WM_QUIT from the queue, which ends the usual get-and-dispatch loop.
BOOL WinGetMsg(HAB hab, QMSG* msg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* msg);
// Queues the message and returns without waiting for it to be handled. A caller that needs the
// MRESULT must use WinSendMsg, which calls the procedure directly.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinDestroyWindow(HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND parent, ULONG id);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
LONG WinQuerySysValue(HWND desktop, LONG index);
BOOL WinQueryWindowProcess(HWND hwnd, PID* pid, TID* tid);
HSWITCH WinAddSwitchEntry(const SWCNTRL* entry);

HDC WinOpenWindowDC(HWND hwnd);
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
BOOL WinEndPaint(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL include_children);

// Runs the dialog modally: the call returns after the dialog procedure calls WinDismissDlg, and
// the `result` given there becomes the return value.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, const void* create_params);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, char* out);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text);
BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* out, BOOL is_signed);
BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL is_signed);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* request);
MRESULT WinDefFileDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND parent, HWND owner, const char* text, const char* title, ULONG id, ULONG style);

HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
BOOL WinSetPointerPos(HWND desktop, LONG x, LONG y);
// Converts the `count` points in place, from coordinates relative to `from` to coordinates
// relative to `to`.
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
BOOL WinSetCapture(HWND desktop, HWND hwnd);

HWND WinCreateHelpInstance(HAB hab, HELPINIT* init);
BOOL WinAssociateHelpInstance(HWND help, HWND frame);
BOOL WinDestroyHelpInstance(HWND help);

BOOL WinPeekMsg(HAB hab, QMSG* msg, HWND hwnd, ULONG first, ULONG last, ULONG options);
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG ms);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
BOOL WinSetWindowText(HWND hwnd, const char* text);
// A setting of the user's profile: copies at most `size` - 1 characters and the
// terminator into `out` (the default when the key has none); returns the length copied.
ULONG PrfQueryProfileString(HINI ini, const char* app, const char* key, const char* fallback, char* out,
                            ULONG size);
BOOL PrfWriteProfileString(HINI ini, const char* app, const char* key, const char* value);
// The files dropped on the client since the last call (after WM_FILESDROPPED).
std::vector<std::string> WinTakeDroppedFiles(HWND hwnd);

ULONG DosBeep(ULONG frequency, ULONG duration_ms);
ULONG DosSleep(ULONG ms);
