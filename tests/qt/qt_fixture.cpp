#include "qt_fixture.h"

#include <QCoreApplication>
#include <QSettings>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::vector<QMSG> messages;
HPS client_ps = nullptr;
RECTL last_paint_area{};

// Records everything; keeps a presentation space as the program's client does.
MRESULT recording_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG m;
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    messages.push_back(m);
    switch (msg) {
        case WM_CREATE: {
            SIZEL page{WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)};
            client_ps = GpiCreatePS(0, WinOpenWindowDC(hwnd), &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
            return 0;
        }
        case WM_PAINT: {
            WinEndPaint(WinBeginPaint(hwnd, nullptr, &last_paint_area));
            return 0;
        }
        case WM_DESTROY:
            GpiDestroyPS(client_ps);
            client_ps = nullptr;
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

QApplication& test_application() {
    static int argc = 1;
    static char name[] = "orbalind_qt_tests";
    static char* argv[] = {name, nullptr};
    // The profile goes to the test run's own folder, never to the user's, and to one of
    // this process's own: the test runner starts the cases as processes side by side, and
    // one case's empty start must not clear the profile another is reading back.
    static const std::string profile = ORBALIND_TEST_OUTPUT "/config_qt_" + std::to_string(::getpid());
    static const bool own_profile = ::setenv("XDG_CONFIG_HOME", profile.c_str(), 1) == 0 &&
                                    std::atexit([] { std::filesystem::remove_all(profile); }) == 0;
    (void)own_profile;
    // Kept for the whole process: Qt's own statics outlive the tests.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void qt_window_test::SetUp() {
    test_application();
    messages.clear();
    // Each test starts from an empty profile (the test run's own configuration folder).
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbalind"), QStringLiteral("orbalind")).clear();
    ws = std::make_unique<qt_window_system>(help_directory());
    install_window_system(ws.get());
    ASSERT_TRUE(WinRegisterClass(0, "Draw", recording_proc, CS_SIZEREDRAW, 0));
    ULONG flags = FRAME_FLAGS_MAIN;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "Draw", "Orbalind for OS/2", 0, 0, 1,
                               &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    drain();
}

void qt_window_test::TearDown() {
    if (frame != NULLHANDLE) WinDestroyWindow(frame);
    install_window_system(nullptr);
    ws.reset();
    QCoreApplication::processEvents();
}

void qt_window_test::drain() {
    QCoreApplication::processEvents();
    QMSG msg;
    for (int guard = 0; guard < 10000 && ws->has_pending(); ++guard) {
        if (!WinGetMsg(0, &msg, NULLHANDLE, 0, 0)) break;
        WinDispatchMsg(0, &msg);
    }
}

const std::vector<QMSG>& qt_window_test::received() const { return messages; }

std::vector<QMSG> qt_window_test::received(ULONG msg) const {
    std::vector<QMSG> out;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(out), [&](const QMSG& m) { return m.msg == msg; });
    return out;
}

void qt_window_test::forget() { messages.clear(); }

RECTL qt_window_test::last_paint_area() const { return ::last_paint_area; }
