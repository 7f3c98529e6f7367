// The client window on Qt: input becomes the client's messages with y upwards, the
// presentation space follows the window's size and is shown as it is, and the loop
// delivers queued messages before paints and ends with the quit message.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <limits>

#include "platform/qt/qt_client_widget.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/raster/raster_surface.h"
#include "qt_fixture.h"

namespace {

// Qt events are built by hand and handed to sendEvent, which runs the widget's handler before it
// returns. The messages that result are looked at only after drain(), through received(), so a
// test that counts messages calls forget() first to leave out earlier ones.
class client_window_test : public qt_window_test {
protected:
    qt_client_widget& widget() { return *ws->client_widget(); }
    LONG height() { return widget().device_height(); }

    // Takes the position in widget pixels with y downwards, as Qt does, and derives the global
    // position from it. A press reports its own button as held. A release reports none, since Qt
    // gives the state after the event, and a move is sent as one with no button down.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPointF at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::MouseButtons(Qt::NoButton)
                                          : Qt::MouseButtons(button);
        QMouseEvent event(type, at, widget().mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &event);
    }
    // Sends the key without text or modifiers; repeat marks the event as produced by the
    // keyboard's auto-repeat rather than by the finger.
    void key(QEvent::Type type, int k, bool repeat = false) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&widget(), &event);
    }
    // Resizes the frame (left maximised) so that the client gets a new size.
    void resize_frame(int cx, int cy) {
        // The maximised state has to go first, because it would otherwise govern the size. cx and
        // cy are the frame's measures, not the client's, so a test reads the client's new size
        // from the widget afterwards.
        ws->frame_widget()->showNormal();
        ws->frame_widget()->resize(cx, cy);
        drain();
    }
};

TEST_F(client_window_test, mouse_events_become_button_and_move_messages_with_y_upwards) {
    ASSERT_GT(height(), 20);
    struct case_def {
        QEvent::Type type;
        Qt::MouseButton button;
        QPointF at;  // widget pixels, y downwards
        ULONG msg;
        LONG x, y;   // client pixels, y upwards
    };
    // The topmost pixel row when rows are counted from the bottom. A widget row r becomes top - r:
    // in a client 200 pixels high top is 199, so widget row 5 is client row 194 and widget row 199
    // is client row 0.
    const LONG top = height() - 1;
    // The position {10.7, 0.7} pins down that fractions are dropped before y is turned over: the
    // answer is 10 and top, where rounding would give 11 and top - 1.
    const case_def cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, {10, 0}, WM_BUTTON1DOWN, 10, top},
        {QEvent::MouseButtonRelease, Qt::LeftButton, {10.7, 0.7}, WM_BUTTON1UP, 10, top},
        {QEvent::MouseButtonPress, Qt::RightButton, {0, static_cast<qreal>(top)}, WM_BUTTON2DOWN, 0, 0},
        {QEvent::MouseButtonRelease, Qt::RightButton, {3, 5}, WM_BUTTON2UP, 3, top - 5},
        {QEvent::MouseButtonPress, Qt::MiddleButton, {4, 6}, WM_BUTTON3DOWN, 4, top - 6},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, {4, 6}, WM_BUTTON3UP, 4, top - 6},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, {7, 8}, WM_BUTTON1DBLCLK, 7, top - 8},
        {QEvent::MouseButtonDblClick, Qt::RightButton, {7, 8}, WM_BUTTON2DBLCLK, 7, top - 8},
        {QEvent::MouseMove, Qt::NoButton, {20, 30}, WM_MOUSEMOVE, 20, top - 30},
        // Dragged out of the window while captured: negative, and beyond 16 bits saturated.
        {QEvent::MouseMove, Qt::NoButton, {-5, static_cast<qreal>(top + 3)}, WM_MOUSEMOVE, -5, -3},
        {QEvent::MouseMove, Qt::NoButton, {100000, -100000}, WM_MOUSEMOVE, 32767, 32767},
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.msg));
        // Each case starts from an empty record, so the count below concerns this one event.
        forget();
        mouse(c.type, c.button, c.at);
        drain();
        std::vector<QMSG> got;
        // Paints may arrive alongside the input and are left out; anything else beyond the
        // expected message makes the count fail.
        for (const QMSG& m : received())
            if (m.msg != WM_PAINT) got.push_back(m);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].msg, c.msg);
        EXPECT_EQ(got[0].hwnd, client);
        // The position is packed as two signed 16-bit halves, x in the low one and y in the high
        // one. That is why -5 and -3 come back with their signs, and why larger values have to
        // stop at 32767.
        EXPECT_EQ(SHORT1FROMMP(got[0].mp1), c.x);
        EXPECT_EQ(SHORT2FROMMP(got[0].mp1), c.y);
    }
}

// Six key events must leave two messages, the first press and the real release. Unlike a held
// arrow key, a held Esc does not repeat its press, and the letter A yields nothing.
TEST_F(client_window_test, esc_press_and_release_become_virtual_key_messages) {
    forget();
    key(QEvent::KeyPress, Qt::Key_Escape);
    key(QEvent::KeyRelease, Qt::Key_Escape, true);  // auto-repeat: not a real release
    key(QEvent::KeyPress, Qt::Key_Escape, true);
    key(QEvent::KeyRelease, Qt::Key_Escape);
    key(QEvent::KeyPress, Qt::Key_A);
    key(QEvent::KeyRelease, Qt::Key_A);
    drain();
    const auto chars = received(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const USHORT flags = USHORT1FROMMP(chars[k].mp1);
        EXPECT_TRUE(flags & KC_VIRTUALKEY);
        // The second message, k == 1, must be the release, so this checks the order as well as the
        // flag.
        EXPECT_EQ((flags & KC_KEYUP) != 0, k == 1);
        EXPECT_EQ(USHORT2FROMMP(chars[k].mp2), VK_ESC);
    }
}

TEST_F(client_window_test, the_presentation_space_follows_the_window_size_and_is_repainted_whole) {
    // Kept across the resize, so that the same pointer can be compared afterwards.
    raster_surface* surface = ws->client_surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), widget().device_width());
    EXPECT_EQ(surface->height(), widget().device_height());

    forget();
    resize_frame(321, 234);
    // Leaving the maximised state and resizing may each report a size, so only the last WM_SIZE
    // has to match the widget.
    const auto sizes = received(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    const LONG cx = widget().device_width();
    const LONG cy = widget().device_height();
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), cx);
    EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), cy);
    EXPECT_EQ(ws->client_surface(), surface);  // the same space, kept for the window's life
    EXPECT_EQ(surface->width(), cx);
    EXPECT_EQ(surface->height(), cy);
    // The size comes first, then one paint of the whole client.
    const auto paints = received(WM_PAINT);
    // However many size changes came before, their invalid areas must have merged into a single
    // paint.
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(received().back().msg, WM_PAINT);
    // The area is the entire client, not just a strip uncovered by the change of size.
    EXPECT_EQ(last_paint_area(), (RECTL{0, 0, cx, cy}));
}

TEST_F(client_window_test, what_is_drawn_shows_in_the_window_with_row_zero_at_the_bottom) {
    HPS ps = ws->client_surface();
    // A red box over the bottom-left 4 x 3 pixels, drawn outside any paint.
    POINTL corner{0, 0};
    // GpiBox draws from the current position to the opposite corner, and both corners belong to
    // the box: (0,0) to (3,2) covers columns 0 to 3 and rows 0 to 2.
    GpiSetCurrentPosition(ps, &corner);
    POINTL far{3, 2};
    GpiSetColor(ps, CLR_RED);
    GpiBox(ps, DRO_FILL, &far, 0, 0);
    drain();
    // QImage counts rows from the top, so client row r is found at bottom - r. Row 2 must be red
    // and row 3 not, and likewise column 3 and column 4; a picture shown upside down would fail at
    // the top-left pixel too.
    const QImage shown = widget().grab().toImage();
    const int bottom = shown.height() - 1;
    EXPECT_EQ(shown.pixelColor(0, bottom), QColor(Qt::red).toRgb()) << "bottom-left pixel";
    EXPECT_EQ(shown.pixelColor(3, bottom - 2).red(), 255);
    EXPECT_EQ(shown.pixelColor(4, bottom).red(), 0) << "right of the box";
    EXPECT_EQ(shown.pixelColor(0, bottom - 3).red(), 0) << "above the box";
    EXPECT_EQ(shown.pixelColor(0, 0).red(), 0) << "top-left pixel";
}

TEST_F(client_window_test, loop_delivers_posted_messages_before_paints_and_ends_on_quit) {
    // Paints left over from opening the window would otherwise be fetched in place of the ones
    // made below.
    drain();
    forget();
    const RECTL area{10, 20, 30, 40};
    // The area is invalidated before the command is posted, so a loop that simply kept the order
    // of arrival would deliver the paint first and fail.
    WinInvalidateRect(client, &area, 0);
    WinPostMsg(client, WM_COMMAND, MPFROMSHORT(70), 0);
    QMSG msg;
    ASSERT_TRUE(WinGetMsg(0, &msg, NULLHANDLE, 0, 0));
    EXPECT_EQ(msg.msg, WM_COMMAND);
    WinDispatchMsg(0, &msg);
    ASSERT_TRUE(WinGetMsg(0, &msg, NULLHANDLE, 0, 0));
    EXPECT_EQ(msg.msg, WM_PAINT);
    WinDispatchMsg(0, &msg);
    EXPECT_EQ(last_paint_area(), area);
    EXPECT_FALSE(ws->has_pending()) << "the paint validated the area";

    // Closing the frame reaches the client; its default ends the loop.
    ws->frame_widget()->close();
    // Closing the frame does not end the loop by itself: WM_CLOSE must come out first, and only
    // its dispatch leads to WM_QUIT, for which WinGetMsg returns false.
    ASSERT_TRUE(WinGetMsg(0, &msg, NULLHANDLE, 0, 0));
    EXPECT_EQ(msg.msg, WM_CLOSE);
    WinDispatchMsg(0, &msg);
    EXPECT_FALSE(WinGetMsg(0, &msg, NULLHANDLE, 0, 0));
    EXPECT_EQ(msg.msg, WM_QUIT);
    EXPECT_TRUE(ws->frame_widget()->isVisible()) << "only the program closes its frame";
}

TEST_F(client_window_test, client_and_desktop_points_map_both_ways_with_y_upwards) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    POINTL points[] = {{0, 0}, {5, 7}, {widget().device_width() - 1, height() - 1}};
    POINTL mapped[3];
    // WinMapWindowPoints overwrites the points it is given, so the originals are kept for the
    // comparison after the way back.
    std::copy(std::begin(points), std::end(points), mapped);
    ASSERT_TRUE(WinMapWindowPoints(client, HWND_DESKTOP, mapped, 3));
    // The client's bottom row lies this far above the screen's bottom row.
    const QPoint bottom_left = widget().mapToGlobal(QPoint(0, widget().height() - 1));
    EXPECT_EQ(mapped[0].x, bottom_left.x());
    // Turns Qt's downward row into an upward one. On a screen 1080 rows high, a client whose
    // bottom row is at global row 900 has its origin at 1080 - 1 - 900 = 179.
    EXPECT_EQ(mapped[0].y, screen_cy - 1 - bottom_left.y());
    // The mapping is a pure shift: the second point keeps its offset of (5, 7) from the first,
    // with y growing upwards on both sides.
    EXPECT_EQ(mapped[1].x - mapped[0].x, 5);
    EXPECT_EQ(mapped[1].y - mapped[0].y, 7);
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, client, mapped, 3));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mapped[k], points[k]) << k;
}

TEST_F(client_window_test, system_values_give_the_available_screen_and_pointers_are_distinct) {
    // The available geometry is the screen without the parts the desktop reserves, such as a task
    // bar, so it can be smaller than the full screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), available.width());
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN), available.height());
    const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0);
    const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, 0);
    const HPOINTER move = WinQuerySysPointer(HWND_DESKTOP, SPTR_MOVE, 0);
    struct case_def {
        HPOINTER pointer;
        Qt::CursorShape shape;
    };
    // The arrow comes last, so its shape must be set again from another one and cannot pass merely
    // by being the default.
    for (const case_def& c : {case_def{wait, Qt::WaitCursor}, case_def{move, Qt::SizeAllCursor},
                              case_def{arrow, Qt::ArrowCursor}}) {
        ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, c.pointer));
        EXPECT_EQ(widget().cursor().shape(), c.shape);
    }
}

}  // namespace

// ---- Services of a desktop viewer ------------------------------------------

namespace {

TEST_F(qt_window_test, settings_written_by_one_run_are_read_by_the_next) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "options", "sound_on", "1"));
    // Stands in for the end of a run: the frame goes first, then the window system is uninstalled,
    // so that nothing refers to the old object when the assignment to ws destroys it.
    WinDestroyWindow(frame);
    frame = NULLHANDLE;
    install_window_system(nullptr);
    ws = std::make_unique<qt_window_system>();
    install_window_system(ws.get());
    char value[8] = {};
    // The count returned leaves out the terminating zero: one character for "1".
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "options", "sound_on", "0", value, sizeof value), 1u);
    EXPECT_STREQ(value, "1");
    // A buffer of 3 bytes holds two characters and the terminating zero, so "dflt" becomes "df"
    // and the count is 2.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "options", "missing", "dflt", value, 3), 2u)
        << "the default, cut to the buffer";
    EXPECT_STREQ(value, "df");
}

TEST_F(qt_window_test, the_status_line_shows_the_text_it_is_given) {
    const HWND line = WinWindowFromID(frame, FID_STATUSLINE);
    ASSERT_NE(line, NULLHANDLE);
    ASSERT_TRUE(WinSetWindowText(line, "Walk   |   Models: 1 in use"));
    // Looks into the real Qt status bar, so the text must have reached the label on screen and not
    // just the window handle.
    const QLabel* label = ws->frame_widget()->statusBar()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Walk   |   Models: 1 in use");
}

TEST_F(qt_window_test, a_timer_queues_one_tick_at_a_time_until_stopped) {
    // At 10 ms a tick, the 100 ms wait below leaves time for several ticks, yet a single one may
    // be in the queue.
    ASSERT_TRUE(WinStartTimer(0, client, 1, 10));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QMSG tick;
    // Takes the queued tick out; the peek after it would find a second one had ticks been stacked.
    ASSERT_TRUE(WinPeekMsg(0, &tick, client, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(USHORT1FROMMP(tick.mp1), 1);
    EXPECT_FALSE(WinPeekMsg(0, &tick, client, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "ticks do not pile up";
    ASSERT_TRUE(WinStopTimer(0, client, 1));
    // The queue is empty at this point, so a tick found after another 50 ms could only come from a
    // timer still running.
    waited.restart();
    while (waited.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(WinPeekMsg(0, &tick, client, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

}  // namespace

// ---- Keys, wheel, modifiers, drops and shortcuts ----------------------------

namespace {

// Adds key text, modifiers and the wheel to the base fixture's helpers. The base's own tests are
// not run again, since TEST_F binds a test to the class it names.
class viewer_input_test : public client_window_test {
protected:
    void send_key(QEvent::Type type, int k, const QString& text = {}, bool repeat = false,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, k, modifiers, text, repeat);
        QCoreApplication::sendEvent(&widget(), &event);
    }
    // delta is in Qt's unit of an eighth of a degree, in which one notch of a usual wheel is 120.
    // The position is fixed at (20, 30) in widget pixels.
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(20, 30);
        QWheelEvent event(at, widget().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&widget(), &event);
    }
};

TEST_F(viewer_input_test, navigation_keys_become_virtual_keys_and_plus_minus_characters) {
    struct case_def {
        int qt_key;
        const char* text;
        USHORT vkey;
        char ch;
    };
    // Each case has either a virtual key or a character, with 0 for the other; the checks below
    // derive from this which of the two flags must be set.
    const case_def cases[] = {
        {Qt::Key_Left, "", VK_LEFT, 0},         {Qt::Key_Right, "", VK_RIGHT, 0}, {Qt::Key_Up, "", VK_UP, 0},
        {Qt::Key_Down, "", VK_DOWN, 0},         {Qt::Key_PageUp, "", VK_PAGEUP, 0},
        {Qt::Key_PageDown, "", VK_PAGEDOWN, 0}, {Qt::Key_Home, "", VK_HOME, 0},
        {Qt::Key_Plus, "+", 0, '+'},            {Qt::Key_Minus, "-", 0, '-'},
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE(c.qt_key);
        forget();
        send_key(QEvent::KeyPress, c.qt_key, QString::fromLatin1(c.text));
        drain();
        const auto chars = received(WM_CHAR);
        ASSERT_EQ(chars.size(), 1u);
        const USHORT flags = USHORT1FROMMP(chars[0].mp1);
        EXPECT_EQ((flags & KC_VIRTUALKEY) != 0, c.vkey != 0);
        EXPECT_EQ((flags & KC_CHAR) != 0, c.vkey == 0);
        EXPECT_EQ(flags & KC_KEYUP, 0);
        // The second parameter carries the virtual key in its high half and the character in its
        // low half, and the unused half must be 0.
        EXPECT_EQ(USHORT2FROMMP(chars[0].mp2), c.vkey);
        EXPECT_EQ(static_cast<char>(USHORT1FROMMP(chars[0].mp2)), c.ch);
    }
}

TEST_F(viewer_input_test, a_held_arrow_repeats_its_press_without_releases) {
    forget();
    send_key(QEvent::KeyPress, Qt::Key_Left);
    // Auto-repeat arrives from Qt as pairs of release and press. The release half must vanish, or
    // the key would seem to be let go while it is held.
    send_key(QEvent::KeyRelease, Qt::Key_Left, {}, true);
    send_key(QEvent::KeyPress, Qt::Key_Left, {}, true);
    send_key(QEvent::KeyRelease, Qt::Key_Left);
    send_key(QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    drain();
    const auto chars = received(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u) << "press, repeated press, release; x is not the client's";
    // KC_PREVDOWN is what tells a repeated press from a first one.
    EXPECT_EQ(USHORT1FROMMP(chars[1].mp1) & KC_PREVDOWN, KC_PREVDOWN);
    EXPECT_EQ(USHORT1FROMMP(chars[2].mp1) & KC_KEYUP, KC_KEYUP);
}

TEST_F(viewer_input_test, wheel_turns_become_whole_notches_with_the_shift_flags) {
    forget();
    // The turns add up as 120 to one notch, 60 to none yet, 60 more to the second notch, and -240
    // to two notches backwards in a single message: three messages with 1, 1 and -2.
    wheel(120);
    wheel(60);
    wheel(60);
    wheel(-240, Qt::ControlModifier);
    drain();
    const auto turns = received(WM_MOUSEWHEEL);
    ASSERT_EQ(turns.size(), 3u) << "two half notches make one";
    EXPECT_EQ(SHORT1FROMMP(turns[0].mp2), 1);
    EXPECT_EQ(SHORT1FROMMP(turns[1].mp2), 1);
    EXPECT_EQ(SHORT1FROMMP(turns[2].mp2), -2);
    EXPECT_EQ(USHORT2FROMMP(turns[2].mp2), KC_CTRL);
    EXPECT_EQ(SHORT1FROMMP(turns[0].mp1), 20);
    EXPECT_EQ(SHORT2FROMMP(turns[0].mp1), height() - 1 - 30);
}

TEST_F(viewer_input_test, buttons_and_moves_carry_shift_and_ctrl) {
    forget();
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget(), &press);
    // The move carries two modifiers and a held left button; the exact comparison below allows the
    // two modifier flags and nothing more.
    QMouseEvent move(QEvent::MouseMove, at + QPointF(3, 0), widget().mapToGlobal(at + QPointF(3, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget(), &move);
    drain();
    ASSERT_EQ(received(WM_BUTTON1DOWN).size(), 1u);
    EXPECT_EQ(USHORT2FROMMP(received(WM_BUTTON1DOWN)[0].mp2), KC_SHIFT);
    ASSERT_EQ(received(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(USHORT2FROMMP(received(WM_MOUSEMOVE)[0].mp2), KC_SHIFT | KC_CTRL);
}

TEST_F(viewer_input_test, dropped_local_files_are_queued_for_the_client_and_others_refused) {
    const std::string existing = ORBALIND_TEST_DATA "/ascii/header_three_upper_end.dat";
    // Three kinds of entry in one drop: a file that exists, a local path that does not, and a
    // remote address. Only the first may reach the client. The events keep a pointer to this
    // object, so it must outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(existing)), QUrl::fromLocalFile("/no/such/file.dat"),
                  QUrl("https://example.org/remote.dat")});
    forget();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "local files are welcome";
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &drop);
    drain();
    // One message announces the drop as a whole; the paths are not in it but are fetched with
    // WinTakeDroppedFiles.
    EXPECT_EQ(received(WM_FILESDROPPED).size(), 1u);
    EXPECT_EQ(WinTakeDroppedFiles(client), std::vector<std::string>{existing});
    EXPECT_TRUE(WinTakeDroppedFiles(client).empty()) << "handed out once";

    QMimeData nothing_local;
    nothing_local.setUrls({QUrl("https://example.org/remote.dat")});
    forget();
    QDragEnterEvent refused_enter(QPoint(10, 10), Qt::CopyAction, &nothing_local, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &refused_enter);
    EXPECT_FALSE(refused_enter.isAccepted()) << "nothing local to read";
    // In real use Qt sends no drop after a refused enter. Sending one directly checks that the
    // drop handler filters on its own.
    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &nothing_local, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &refused);
    drain();
    EXPECT_TRUE(received(WM_FILESDROPPED).empty());
}

}  // namespace
