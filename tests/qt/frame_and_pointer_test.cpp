// The frame as the window system treats it: an exposed window is drawn again by the
// program, the restored frame fits on the screen, and the pointer lands where it is put.
#include <QCursor>
#include <QExposeEvent>
#include <QScreen>
#include <QWindow>

#include "platform/qt/qt_client_widget.h"
#include "platform/qt/qt_frame_window.h"
#include "qt_fixture.h"

namespace {

using frame_and_pointer_test = qt_window_test;

TEST_F(frame_and_pointer_test, an_exposed_window_gets_a_paint_of_the_whole_client) {
    QWindow* window = ws->frame_widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isExposed());
    forget();
    // What the window system sends when a box over the window closes or the window is
    // uncovered: the program must draw its scene, the buffer may no longer show it.
    QExposeEvent uncovered(QRegion(10, 10, 200, 100));
    QCoreApplication::sendEvent(window, &uncovered);
    drain();
    ASSERT_EQ(received(WM_PAINT).size(), 1u);
    const qt_client_widget& client_widget = *ws->client_widget();
    EXPECT_EQ(last_paint_area(), (RECTL{0, 0, client_widget.device_width(), client_widget.device_height()}));
}

TEST_F(frame_and_pointer_test, restoring_the_maximised_frame_gives_two_thirds_of_the_screen_centred) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qt_frame_window& f = *ws->frame_widget();
    EXPECT_TRUE(f.isMaximized()) << "the frame starts maximised";
    f.showNormal();
    drain();
    const QRect normal = f.geometry();
    EXPECT_NEAR(normal.width(), available.width() * 2 / 3, 2);
    EXPECT_NEAR(normal.height(), available.height() * 2 / 3, 2);
    EXPECT_NEAR(normal.center().x(), available.center().x(), 2);
    EXPECT_NEAR(normal.center().y(), available.center().y(), 2);
    EXPECT_GE(f.frameGeometry().top(), available.top()) << "the title bar lies on the screen";
}

TEST_F(frame_and_pointer_test, the_pointer_lands_on_the_client_point_it_is_put_on) {
    const qt_client_widget& w = *ws->client_widget();
    const LONG cx = w.device_width(), cy = w.device_height();
    const POINTL targets[] = {{cx / 2, cy / 2}, {0, 0}, {cx - 1, cy - 1}, {cx / 2 + 1, cy / 2 - 1}, {7, cy - 3}};
    for (const POINTL target : targets) {
        SCOPED_TRACE(std::to_string(target.x) + "," + std::to_string(target.y));
        POINTL on_desktop = target;
        ASSERT_TRUE(WinMapWindowPoints(client, HWND_DESKTOP, &on_desktop, 1));
        ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, on_desktop.x, on_desktop.y));
        // Read back as the client sees a move: the pointer's position mapped into the client.
        POINTL read{};
        const QPoint global = QCursor::pos(QGuiApplication::primaryScreen());
        const QPoint local = w.mapFromGlobal(global);
        read.x = local.x();
        read.y = w.height() - 1 - local.y();
        EXPECT_EQ(read, target);
    }
}

}  // namespace

namespace {

// The normal size the user gave the frame is the one the next run restores to.
TEST_F(frame_and_pointer_test, the_normal_size_of_one_run_is_the_one_the_next_restores_to) {
    qt_frame_window& f = *ws->frame_widget();
    f.showNormal();
    drain();
    f.resize(420, 310);
    drain();
    const QSize chosen = f.size();
    WinDestroyWindow(frame);
    frame = NULLHANDLE;
    install_window_system(nullptr);
    ws = std::make_unique<qt_window_system>();
    install_window_system(ws.get());
    ASSERT_TRUE(WinRegisterClass(0, "Draw", WinDefWindowProc, CS_SIZEREDRAW, 0));
    ULONG flags = FRAME_FLAGS_MAIN;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "Draw", "Orbalind for OS/2", 0, 0, 1,
                               &client);
    ASSERT_NE(frame, NULLHANDLE);
    drain();
    qt_frame_window& again = *ws->frame_widget();
    EXPECT_TRUE(again.isMaximized()) << "the program still starts maximised";
    again.showNormal();
    drain();
    EXPECT_EQ(again.size(), chosen);
}

}  // namespace
