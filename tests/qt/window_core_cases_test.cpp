// One table of window-system cases, run against both backends: the scripted fake and
// the Qt window system on the offscreen platform. Both stand on the same window core,
// so every case must give the same answer on each.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_window_system.h"
#include "platform/pm.h"
#include "platform/qt/qt_template_dialog.h"
#include "platform/qt/qt_window_system.h"
#include "qt_fixture.h"
#include "resources/resource_ids.h"

namespace {

// A step a user takes in an open dialog.
struct user_step {
    // The kind decides which fields are read: type uses item and text, focus uses item, key uses
    // which, and letter counts only with alt_letter.
    enum kind_t { type, focus, key } kind;
    USHORT item = 0;
    std::string text;
    dialog_key which = dialog_key::enter;
    char letter = 0;
};
// The braces in these three helpers fill user_step by position, so its fields cannot be reordered
// without changing them too.
user_step type_into(USHORT item, std::string text) { return {user_step::type, item, std::move(text)}; }
user_step focus_on(USHORT item) { return {user_step::focus, item, {}}; }
user_step press_key(dialog_key k, char letter = 0) { return {user_step::key, 0, {}, k, letter}; }

// What a dialog procedure was told, reduced to what both backends must agree on.
struct told {
    ULONG msg;
    USHORT item;
    friend bool operator==(const told&, const told&) = default;
};
// Lets a failed comparison of message lists print readable entries; it must stay in the namespace
// of told for the test library to find it.
std::ostream& operator<<(std::ostream& os, const told& t) {
    return os << (t.msg == WM_COMMAND ? "WM_COMMAND " : t.msg == WM_CONTROL ? "WM_CONTROL " : "message ") << t.item;
}

// The procedure of the dialog under test: records commands and notifications, and
// closes only on its end marker, which the harness presses after the steps.
struct dialog_log {
    // Zero means no marker: neither backend then presses anything after the steps, and the dialog
    // has to be closed some other way.
    USHORT end_marker = 0;
    std::vector<told> messages;
    std::function<void(HWND)> on_init;
    std::string watched_text;
    // Zero means no field is watched, and watched_text stays as it was.
    USHORT watched_item = 0;
};
// WinDlgBox gets no creation data here, so the procedure finds its log through this pointer. Each
// run sets it before the dialog opens and clears it afterwards, which means runs cannot be nested.
dialog_log* current_log = nullptr;

// Nothing is handed on to WinDefDlgProc, so an OK or Cancel is merely recorded and the dialog
// stays open for the next step. current_log must be set before the first message arrives.
MRESULT logging_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM) {
    dialog_log& log = *current_log;
    if (msg == WM_INITDLG) {
        if (log.on_init) log.on_init(dialog);
        return 0;
    }
    if (msg != WM_COMMAND && msg != WM_CONTROL) return 0;
    // For both messages the low half of mp1 is the item; the notification code of a WM_CONTROL, in
    // the high half, is dropped.
    const USHORT item = USHORT1FROMMP(mp1);
    // Tested before the recording below, so the harness's own press does not show up in messages.
    // The watched text is read before the dismissal, while the dialog's controls still exist.
    if (msg == WM_COMMAND && item == log.end_marker) {
        char text[64];
        if (log.watched_item) WinQueryDlgItemText(dialog, log.watched_item, sizeof text, text);
        if (log.watched_item) log.watched_text = text;
        // The marker becomes the result of WinDlgBox, which lets a case tell this ending from
        // every other one.
        WinDismissDlg(dialog, item);
        return 0;
    }
    log.messages.push_back({msg, item});
    return 0;
}

// One backend, with what it takes to drive a dialog by a user's steps.
class backend {
public:
    virtual ~backend() = default;
    // Runs template `id` with logging_proc; the steps follow WM_INITDLG, then the end
    // marker is pressed. Returns what WinDlgBox returned.
    virtual ULONG run(ULONG id, const std::vector<user_step>& steps, dialog_log& log) = 0;
    // Delivers everything the system itself queued (creation, first sizes and paints).
    virtual void settle() = 0;
};

// The client of the queue cases: records what it is sent and paints what is invalid.
std::vector<QMSG> client_messages;
// Set by the latest WM_PAINT to the rectangle WinBeginPaint reported as invalid.
RECTL last_update{};
MRESULT recording_client(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    client_messages.push_back({hwnd, msg, mp1, mp2, 0, {}});
    if (msg == WM_PAINT) {
        // The begin and end pair also validates the window; without it the same area would stay
        // invalid and WM_PAINT would keep coming.
        WinEndPaint(WinBeginPaint(hwnd, nullptr, &last_update));
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Turns the steps into a script before the dialog opens, then lets WinDlgBox play it. The window
// system is installed for the lifetime of the object.
class fake_backend final : public backend {
public:
    fake_backend() { install_window_system(&ws_); }
    ~fake_backend() override { install_window_system(nullptr); }
    ULONG run(ULONG id, const std::vector<user_step>& steps, dialog_log& log) override {
        dialog_script& s = ws_.script_dialog(id);
        for (const user_step& step : steps) {
            switch (step.kind) {
            case user_step::type: s.set_text(step.item, step.text); break;
            case user_step::focus: s.focus(step.item); break;
            case user_step::key:
                switch (step.which) {
                case dialog_key::enter: s.enter(); break;
                case dialog_key::space: s.space(); break;
                case dialog_key::escape: s.escape(); break;
                case dialog_key::close_box: s.close_box(); break;
                case dialog_key::alt_letter: s.alt(step.letter); break;
                }
                break;
            }
        }
        // Goes last in the script, after all user steps, just as the Qt backend clicks it after
        // its loop.
        if (log.end_marker) s.press(log.end_marker);
        current_log = &log;
        const ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, logging_proc, 0, id, nullptr);
        current_log = nullptr;
        // Faults the script collected are taken out after each run, so they fail the run they
        // belong to and do not carry over to the next.
        EXPECT_EQ(ws_.take_script_faults(), std::vector<std::string>{});
        return result;
    }

    void settle() override { ws_.pump(); }

private:
    fake_window_system ws_;
};

class qt_backend final : public backend {
public:
    // Qt needs its application object before widgets are made, so test_application comes first;
    // the system is installed once it is fully built.
    qt_backend() {
        test_application();
        ws_ = std::make_unique<qt_window_system>(std::string());
        install_window_system(ws_.get());
    }
    // The system is uninstalled before it is destroyed, so no pointer to a dead object stays
    // installed. Events still queued in Qt are then handled here and not during the next test.
    ~qt_backend() override {
        install_window_system(nullptr);
        ws_.reset();
        QCoreApplication::processEvents();
    }
    // WinDlgBox blocks until the dialog closes, so the steps cannot simply follow it. The log's
    // on_init is wrapped to note the handle and start a zero timer, whose timeout calls act from
    // inside the modal loop.
    ULONG run(ULONG id, const std::vector<user_step>& steps, dialog_log& log) override {
        current_log = &log;
        // Kept as a copy because log.on_init is replaced below. It is put back after the run,
        // since the wrapper refers to locals of this call.
        auto init = log.on_init;
        // The steps run once the modal loop runs; a dialog closed at once never sees them.
        QTimer stepper;
        // A repeating timer of zero length would play the steps again on each turn of the loop.
        stepper.setSingleShot(true);
        HWND opened = NULLHANDLE;
        QObject::connect(&stepper, &QTimer::timeout, [&] { act(opened, steps, log); });
        log.on_init = [&, init](HWND h) {
            if (init) init(h);
            opened = h;
            stepper.start(0);
        };
        QTimer guard;  // a dialog left open would hang the test
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { ADD_FAILURE() << "dialog still open"; });
        guard.start(5000);
        const ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, logging_proc, 0, id, nullptr);
        log.on_init = init;
        current_log = nullptr;
        return result;
    }

    // First Qt's own events, then the messages they put in the queue. has_pending is asked before
    // WinGetMsg because that call waits on an empty queue; the count of 10000 stops the loop if
    // handling messages keeps producing new ones.
    void settle() override {
        QCoreApplication::processEvents();
        QMSG msg;
        for (int guard = 0; guard < 10000 && ws_->has_pending(); ++guard) {
            if (!WinGetMsg(0, &msg, NULLHANDLE, 0, 0)) break;
            WinDispatchMsg(0, &msg);
        }
    }

private:
    // sendEvent delivers straight to the widget and returns when it has been handled, so the
    // effect of one step is in place before the next begins.
    static void send_key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(to, &release);
    }
    void act(HWND h, const std::vector<user_step>& steps, dialog_log& log) {
        // The steps hold a handle and look the widget up, since the dialog may have closed between
        // WM_INITDLG and the timer.
        qt_template_dialog* d = ws_->dialog_widget(h);
        if (!d) return;  // already closed
        for (const user_step& step : steps) {
            // Asked anew for each step, because earlier steps move the focus; with no focused
            // control the key goes to the dialog itself.
            QWidget* focus = d->focusWidget() ? d->focusWidget() : d;
            switch (step.kind) {
            case user_step::type:
                d->control(step.item)->setFocus(Qt::OtherFocusReason);
                // Replaces the whole text at once, with no key events for single characters.
                d->entry(step.item)->setText(QString::fromLatin1(step.text.c_str()));
                break;
            case user_step::focus: d->control(step.item)->setFocus(Qt::TabFocusReason); break;
            case user_step::key:
                switch (step.which) {
                case dialog_key::enter: send_key(focus, Qt::Key_Return); break;
                case dialog_key::space: send_key(focus, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); break;
                case dialog_key::escape: send_key(focus, Qt::Key_Escape); break;
                case dialog_key::close_box: d->close(); break;
                case dialog_key::alt_letter:
                    // The letter must be a lower-case one from a to z: 'c' - 'a' is 2, and
                    // Qt::Key_A + 2 is Qt::Key_C.
                    send_key(focus, Qt::Key_A + (step.letter - 'a'), Qt::AltModifier, QString(QChar(step.letter)));
                    break;
                }
                break;
            }
            // A step may have closed the dialog, after which d must not be used; hence the new
            // lookup by handle.
            if (!ws_->dialog_widget(h)) return;
        }
        // The end marker has to name a push button, as the cast gives null for other controls.
        if (log.end_marker) qobject_cast<QPushButton*>(d->control(log.end_marker))->click();
    }

    std::unique_ptr<qt_window_system> ws_;
};

// Each test gets a fresh backend chosen by its parameter, and the fixture's destruction uninstalls
// it again.
class window_core_cases : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "qt")
            ws = std::make_unique<qt_backend>();
        else
            ws = std::make_unique<fake_backend>();
    }
    // Runs `check` inside WM_INITDLG of the mesh dialog, which then closes.
    void in_open_dialog(const std::function<void(HWND)>& check) {
        // No end marker and no steps: the dialog is dismissed while still in WM_INITDLG. The
        // expected DID_OK comes from that dismissal, so a dialog that failed to open is noticed
        // too.
        dialog_log log;
        log.on_init = [&](HWND h) {
            check(h);
            WinDismissDlg(h, DID_OK);
        };
        EXPECT_EQ(ws->run(DLG_MESH, {}, log), DID_OK);
    }
    std::unique_ptr<backend> ws;
};

// ---- Numbers in fields -----------------------------------------------------

struct short_case {
    const char* text;
    bool is_signed;
    bool ok;
    SHORT value;  // what the caller holds afterwards; it starts at 123
};

// Blanks around a number are accepted, blanks inside it are not. The range depends on the
// signedness: "65535" is refused above 32767 when signed, but fits when unsigned and lands in the
// SHORT as -1, the same 16 bits. "-0" passes as unsigned because its value is 0.
const short_case short_cases[] = {
    {"20", true, true, 20},
    {" -7 ", true, true, -7},
    {"+12", true, true, 12},
    {"\t7", true, true, 7},
    {"007", true, true, 7},
    {"32767", true, true, 32767},
    {"-32768", true, true, -32768},
    {"32768", true, false, 123},
    {"-32769", true, false, 123},
    {"65535", false, true, -1},
    {"65536", false, false, 123},
    {"-0", false, true, 0},
    {"-1", false, false, 123},
    {"+-5", true, false, 123},
    {"--5", true, false, 123},
    {"+", true, false, 123},
    {"", true, false, 123},
    {"  ", true, false, 123},
    {"1 2", true, false, 123},
    {"12a", true, false, 123},
    {"1.5", true, false, 123},
    {"99999999999999999999", true, false, 123},
};

TEST_P(window_core_cases, short_fields_read_decimals_in_range_and_leave_the_value_when_refused) {
    in_open_dialog([](HWND h) {
        for (const short_case& c : short_cases) {
            SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.is_signed ? " signed" : " unsigned"));
            WinSetDlgItemText(h, ID_MESH_NU, c.text);
            // Reset for each case, so a refused read that still wrote something is caught.
            SHORT value = 123;
            EXPECT_EQ(WinQueryDlgItemShort(h, ID_MESH_NU, &value, c.is_signed) != 0, c.ok);
            EXPECT_EQ(value, c.value);
        }
    });
}

TEST_P(window_core_cases, short_fields_are_written_as_signed_or_unsigned_decimals) {
    in_open_dialog([](HWND h) {
        char out[16];
        // The cast gives 65516; the signed flag makes the field show those bits as -20. Below,
        // 65535 without the flag stays 65535 and does not become -1.
        WinSetDlgItemShort(h, ID_MESH_NU, static_cast<USHORT>(-20), 1);
        WinQueryDlgItemText(h, ID_MESH_NU, sizeof out, out);
        EXPECT_STREQ(out, "-20");
        WinSetDlgItemShort(h, ID_MESH_NU, 65535, 0);
        WinQueryDlgItemText(h, ID_MESH_NU, sizeof out, out);
        EXPECT_STREQ(out, "65535");
    });
}

// ---- Texts and limits -------------------------------------------------------

TEST_P(window_core_cases, entry_texts_keep_their_limit_and_reads_keep_their_buffer) {
    in_open_dialog([](HWND h) {
        char out[64];
        const std::string forty(40, '7');
        WinSetDlgItemText(h, ID_MESH_NU, forty.c_str());
        EXPECT_EQ(WinQueryDlgItemText(h, ID_MESH_NU, sizeof out, out), 32u) << "a field holds 32 until told otherwise";
        // The limit is set before the text, so "-3.142" is cut to its first three characters,
        // "-3.".
        EXPECT_TRUE(WinSendDlgItemMsg(h, ID_MESH_NV, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0));
        WinSetDlgItemText(h, ID_MESH_NV, "-3.142");
        EXPECT_EQ(WinQueryDlgItemText(h, ID_MESH_NV, sizeof out, out), 3u);
        EXPECT_STREQ(out, "-3.");
        // A buffer of 3 holds two characters and the terminator, and the returned length leaves
        // the terminator out.
        EXPECT_EQ(WinQueryDlgItemText(h, ID_MESH_NV, 3, out), 2u) << "max counts the terminator";
        EXPECT_STREQ(out, "-3");
    });
}

// ---- Keys -------------------------------------------------------------------

struct key_case {
    const char* name;
    ULONG dialog;
    std::vector<user_step> steps;
    std::vector<told> expected;
    USHORT watched = 0;        // a field whose text is checked at the end
    const char* text = "";     // ... and the text it must hold
};

// The expected lists leave out the end marker. An empty list therefore says that the steps
// produced no command or notification at all.
const key_case key_cases[] = {
    {"enter_in_an_entry_field_presses_ok", DLG_REGION, {type_into(ID_REGION_U_MIN, "1"), press_key(dialog_key::enter)},
     {{WM_COMMAND, ID_REGION_OK}}, ID_REGION_U_MIN, "1"},
    {"enter_on_a_focused_push_button_presses_it", DLG_REGION, {focus_on(ID_REGION_CANCEL), press_key(dialog_key::enter)},
     {{WM_COMMAND, ID_REGION_CANCEL}}},
    {"enter_on_a_radio_button_presses_ok", DLG_MESH, {focus_on(ID_MESH_V_EDGES_OFF), press_key(dialog_key::enter)},
     {{WM_COMMAND, ID_MESH_OK}}},
    {"space_on_a_focused_push_button_presses_it", DLG_REGION, {focus_on(ID_REGION_OK), press_key(dialog_key::space)},
     {{WM_COMMAND, ID_REGION_OK}}},
    {"space_on_a_radio_button_clicks_it", DLG_MESH, {focus_on(ID_MESH_U_EDGES_ON), press_key(dialog_key::space)},
     {{WM_CONTROL, ID_MESH_U_EDGES_ON}}},
    {"escape_cancels", DLG_REGION, {type_into(ID_REGION_U_MAX, "9"), press_key(dialog_key::escape)},
     {{WM_COMMAND, DID_CANCEL}}},
    {"close_box_cancels", DLG_REGION, {press_key(dialog_key::close_box)}, {{WM_COMMAND, DID_CANCEL}}},
    {"alt_and_a_mnemonic_presses_its_button", DLG_REGION, {press_key(dialog_key::alt_letter, 'c')},
     {{WM_COMMAND, ID_REGION_CANCEL}}},
    {"alt_and_another_letter_does_nothing_in_an_entry_field", DLG_REGION,
     {type_into(ID_REGION_U_MIN, "12"), press_key(dialog_key::alt_letter, 'z')}, {}, ID_REGION_U_MIN, "12"},
};

TEST_P(window_core_cases, dialog_keys_reach_the_procedure_as_the_window_core_says) {
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(c.name);
        dialog_log log;
        // Help serves as the marker because no case presses it, so its command cannot be confused
        // with one under test.
        log.end_marker = c.dialog == DLG_MESH ? ID_MESH_HELP : ID_REGION_HELP;
        log.watched_item = c.watched;
        // Getting the marker back also shows that the dialog stayed open through all the steps.
        EXPECT_EQ(ws->run(c.dialog, c.steps, log), log.end_marker);
        EXPECT_EQ(log.messages, c.expected);
        if (c.watched) {
            EXPECT_EQ(log.watched_text, c.text);
        }
    }
}

TEST_P(window_core_cases, default_dialog_procedure_closes_with_the_command) {
    dialog_log log;
    log.end_marker = 0;
    struct local {
        static MRESULT proc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
            if (msg == WM_INITDLG) {
                // The default procedure dismisses the dialog with the command's id, which then
                // comes back from WinDlgBox.
                WinDefDlgProc(h, WM_COMMAND, MPFROMSHORT(ID_ABOUT_OK), 0);
                return 0;
            }
            return WinDefDlgProc(h, msg, mp1, mp2);
        }
    };
    // The about box leaves everything to the default procedure; a command closes it.
    if (std::string(GetParam()) == "fake") {
        // The cast holds because the fixture installed a fake system for this parameter. Asking
        // for the script is enough; it needs no steps, as the dialog closes in WM_INITDLG.
        auto& fake = static_cast<fake_window_system&>(current_window_system());
        fake.script_dialog(DLG_ABOUT);
    }
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, local::proc, 0, DLG_ABOUT, nullptr), ID_ABOUT_OK);
    // With this procedure an opened dialog would return ID_ABOUT_OK, so DID_ERROR tells that none
    // was opened.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, local::proc, 0, DLG_PRODUCT_INFO, nullptr), DID_ERROR);
}

// ---- The queue and the default window procedure ------------------------------

TEST_P(window_core_cases, posted_messages_come_in_order_then_the_paint_then_quit_after_close) {
    ASSERT_TRUE(WinRegisterClass(0, "Draw", recording_client, CS_SIZEREDRAW, 0));
    ULONG flags = FRAME_FLAGS_MAIN;
    HWND client = NULLHANDLE;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Draw", "queue cases", 0, 0, 1, &client);
    ASSERT_NE(frame, NULLHANDLE);
    // Creation leaves messages of its own in the queue; unless they are drained, the four reads
    // below would return those first.
    ws->settle();
    client_messages.clear();

    ASSERT_TRUE(WinPostMsg(client, WM_USER + 7, MPFROMSHORT(1), 0));
    ASSERT_TRUE(WinPostMsg(client, WM_MOUSEMOVE, MPFROM2SHORT(3, 4), 0));
    // A second move right after the first, to show that the two are not merged into one.
    ASSERT_TRUE(WinPostMsg(client, WM_MOUSEMOVE, MPFROM2SHORT(5, 6), 0));
    const RECTL area{2, 3, 12, 13};
    ASSERT_TRUE(WinInvalidateRect(client, &area, 0));
    QMSG m;
    std::vector<ULONG> order;
    // Four reads for three posted messages and one paint; a further read would find nothing and
    // wait. Dispatching the paint runs recording_client, which validates the area and fills
    // last_update.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(WinGetMsg(0, &m, NULLHANDLE, 0, 0));
        order.push_back(m.msg);
        WinDispatchMsg(0, &m);
    }
    EXPECT_EQ(order, (std::vector<ULONG>{WM_USER + 7, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_PAINT}))
        << "posted messages are all delivered, in order, and the paint only once the queue is empty";
    EXPECT_EQ(last_update, area);

    // The default procedure answers the close by posting the quit message.
    WinSendMsg(client, WM_CLOSE, 0, 0);
    // WinGetMsg returns false for WM_QUIT but still fills in the message, so its number can be
    // checked.
    EXPECT_FALSE(WinGetMsg(0, &m, NULLHANDLE, 0, 0));
    EXPECT_EQ(m.msg, WM_QUIT);
    WinDestroyWindow(frame);
}

INSTANTIATE_TEST_SUITE_P(backends, window_core_cases, ::testing::Values("fake", "qt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
