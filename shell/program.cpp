/*
 * Starts the window system, runs the message loop until it ends and takes everything down again.
 * Help comes first, because its failure may stop the program before a window appears. The frame is
 * then created, tied to the help instance and entered in the task list. After the loop, the help
 * instance, the frame, the queue and the anchor block are released in that order.
 */
#include "shell/program.h"

#include <cstring>

#include "platform/pm.h"
#include "shell/client_window.h"
#include "shell/shell_flags.h"

namespace {

constexpr ULONG main_resource_id = 1;
constexpr ULONG help_table_id = 300;

// Two failures are told apart. No instance at all sets `fatal` and ends the program; an instance
// with an error code is destroyed and the program runs on without help. Both beep and return
// NULLHANDLE, so the caller must look at `fatal`.
HWND create_help(HAB hab, bool* fatal) {
    HELPINIT init;
    init.cb = 44;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    // A high word of 0xFFFF tells the help manager that the low word is a resource id and not part
    // of a pointer: 300 gives 0xFFFF012C.
    init.phtHelpTable = 0xFFFF0000u | help_table_id;
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = "Orbalind Help";
    init.fShowPanelId = 0;
    init.pszHelpLibraryName = "ORBLND.HLP";
    HWND help = WinCreateHelpInstance(hab, &init);
    *fatal = false;
    if (help == NULLHANDLE) {
        DosBeep(1000, 200);
        *fatal = true;
        return NULLHANDLE;
    }
    if (init.ulReturnCode != 0) {
        DosBeep(1000, 200);
        WinDestroyHelpInstance(help);
        return NULLHANDLE;
    }
    return help;
}

void add_task_list_entry(HWND frame) {
    SWCNTRL entry;
    PID pid = 0;
    TID tid = 0;
    // The entry must name the process that owns the frame, so the ids are asked for before it is
    // filled in.
    WinQueryWindowProcess(frame, &pid, &tid);
    entry.hwnd = frame;
    entry.hwndIcon = NULLHANDLE;
    entry.hprog = 0;
    entry.idProcess = pid;
    entry.idSession = 0;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::strncpy(entry.szSwtitle, "OS/2 3D data viewer", sizeof entry.szSwtitle - 1);
    WinAddSwitchEntry(&entry);
}

}  // namespace

HWND create_main_window(HAB hab, HWND* client) {
    // The class must be registered first, because creating the standard window also creates a
    // client of this class.
    WinRegisterClass(hab, client_class_name, client_window_proc, CS_SIZEREDRAW, 0);
    ULONG frame_flags = FRAME_FLAGS_MAIN;
    return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &frame_flags, client_class_name,
                              "Orbalind for OS/2", 0, 0, main_resource_id, client);
}

int run_program() {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);

    bool fatal = false;
    shell.help_instance = create_help(hab, &fatal);
    if (fatal) return 1;

    HWND client = NULLHANDLE;
    HWND frame = create_main_window(hab, &client);
    // Skipped when the program runs without help, as is the matching destruction after the loop.
    if (shell.help_instance != NULLHANDLE) WinAssociateHelpInstance(shell.help_instance, frame);
    add_task_list_entry(frame);

    QMSG msg;
    while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &msg);

    if (shell.help_instance != NULLHANDLE) WinDestroyHelpInstance(shell.help_instance);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
