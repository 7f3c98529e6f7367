// Modal dialogs built from the templates: their controls, the item services, and how
// buttons, radio buttons, Enter, Esc and the close box reach the dialog procedure.
#include <QCloseEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "platform/qt/qt_template_dialog.h"
#include "qt_fixture.h"
#include "resources/resources.h"

namespace {

// What the procedure of the dialog under test saw, and what it does at WM_INITDLG.
struct dialog_run {
    // In order of arrival, so front() is the first message the procedure saw.
    std::vector<QMSG> messages;
    std::function<void(HWND)> on_init;  // runs inside WM_INITDLG
    std::function<void(HWND)> on_shown; // runs once the modal loop is running
};
// The procedure is a plain function without captures, so it finds its run through this pointer.
// run() sets it for the length of one modal dialog and clears it afterwards.
dialog_run* current_run = nullptr;

// Dismisses with the id of every command; records everything.
MRESULT test_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Used without a null check: this procedure may only serve dialogs opened through run().
    current_run->messages.push_back({dialog, msg, mp1, mp2, 0, {}});
    if (msg == WM_INITDLG) {
        if (current_run->on_init) current_run->on_init(dialog);
        // A zero timer fires when events are next processed, which is after WM_INITDLG has
        // returned and the modal loop has started. on_shown can therefore click and type as a user
        // would.
        if (current_run->on_shown) QTimer::singleShot(0, [dialog] { current_run->on_shown(dialog); });
        return 0;
    }
    if (msg == WM_COMMAND) {
        // The command's id becomes the return value of WinDlgBox, which tells a test which button
        // closed the dialog.
        WinDismissDlg(dialog, USHORT1FROMMP(mp1));
        return 0;
    }
    return 0;
}

class template_dialog_test : public qt_window_test {
protected:
    // Blocks until the dialog is dismissed and returns its result. The steps of a test must
    // therefore be placed in r.on_init and r.on_shown beforehand, and the recorded messages are
    // examined afterwards.
    ULONG run(ULONG id, dialog_run& r, const void* param = nullptr) {
        current_run = &r;
        // A dialog that the test forgets to close would hang it: close it after a while.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "dialog still open";
            // The guard has no handle of its own, so it takes them from the recorded messages;
            // WM_INITDLG has left at least one there. DID_ERROR then ends the blocked WinDlgBox.
            for (const QMSG& m : current_run->messages) WinDismissDlg(m.hwnd, DID_ERROR);
        });
        // The guard is a local object, so a dialog that closes in time takes the timer away with
        // the return of run().
        guard.start(5000);
        const ULONG result = WinDlgBox(HWND_DESKTOP, client, test_dialog_proc, 0, id, param);
        current_run = nullptr;
        return result;
    }
    // The widget belongs to an open dialog, so this is for use inside on_init and on_shown, not
    // after run() has returned.
    qt_template_dialog& dialog(HWND h) { return *ws->dialog_widget(h); }
    std::vector<QMSG> messages_of(const dialog_run& r, ULONG msg) {
        std::vector<QMSG> out;
        for (const QMSG& m : r.messages)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
};

TEST_F(template_dialog_test, region_dialog_has_its_controls_and_entry_fields_keep_their_limits) {
    // Its address is handed to WinDlgBox and must arrive unchanged as mp2 of WM_INITDLG; the check
    // after the run compares pointers, not contents.
    const DLGPARAM param{4, 3};
    dialog_run r;
    r.on_init = [&](HWND h) {
        qt_template_dialog& d = dialog(h);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Model Parameter Region Definition"));
        for (USHORT id : {ID_REGION_U_MIN, ID_REGION_U_MAX, ID_REGION_V_MIN, ID_REGION_V_MAX}) EXPECT_NE(d.entry(id), nullptr) << id;
        const std::pair<USHORT, const char*> buttons[] = {{ID_REGION_OK, "&OK"}, {ID_REGION_CANCEL, "&CANCEL"}, {ID_REGION_HELP, "&HELP"}};
        for (const auto& [id, text] : buttons) {
            auto* b = qobject_cast<QPushButton*>(d.control(id));
            ASSERT_NE(b, nullptr) << id;
            EXPECT_EQ(b->text(), QString::fromLatin1(text));
            // QDialog presses its default button on Enter, and an autoDefault button becomes the
            // default when it has the focus. With both off, Qt does not turn Enter into a click by
            // itself.
            EXPECT_FALSE(b->isDefault() || b->autoDefault()) << id;
        }
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
        for (const char* text : {"u-min = ", "u-max = ", "v-min = ", "v-max = "})
            EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;

        // An entry field holds 32 characters until its procedure sets another limit.
        const std::string long_text(40, '7');
        WinSetDlgItemText(h, ID_REGION_U_MIN, long_text.c_str());
        char out[64];
        EXPECT_EQ(WinQueryDlgItemText(h, ID_REGION_U_MIN, sizeof out, out), 32u);
        EXPECT_TRUE(WinSendDlgItemMsg(h, ID_REGION_U_MAX, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0));
        WinSetDlgItemText(h, ID_REGION_U_MAX, "-3.142");
        // With a limit of 3, "-3.142" is cut to "-3.". A limit applies to text set by the program,
        // not just to typing.
        EXPECT_EQ(WinQueryDlgItemText(h, ID_REGION_U_MAX, sizeof out, out), 3u);
        EXPECT_STREQ(out, "-3.");
        // The caller's buffer bounds the copy, terminator included.
        EXPECT_EQ(WinQueryDlgItemText(h, ID_REGION_U_MAX, 3, out), 2u);
        EXPECT_STREQ(out, "-3");
    };
    r.on_shown = [&](HWND h) {
        // What the user types is held to the limit too.
        QLineEdit* field = dialog(h).entry(ID_REGION_U_MAX);
        // The field still holds "-3." and is full; without clearing it, no digit could be typed.
        field->clear();
        for (char c : std::string("12345")) {
            // Qt numbers the digit keys in sequence, so '3' gives Qt::Key_0 + 3, which is
            // Qt::Key_3. Of the five keys the last two must have no effect.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QLatin1Char(c)));
            QCoreApplication::sendEvent(field, &key);
        }
        EXPECT_EQ(field->text(), QStringLiteral("123"));
        qobject_cast<QPushButton*>(dialog(h).control(ID_REGION_OK))->click();
    };
    // 5090 is the value of ID_REGION_OK: the click sent WM_COMMAND, and test_dialog_proc dismissed
    // the dialog with that id.
    EXPECT_EQ(run(DLG_REGION, r, &param), 5090u);

    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.front().msg, WM_INITDLG);
    EXPECT_EQ(PVOIDFROMMP(r.messages.front().mp2), &param);
    const auto commands = messages_of(r, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(USHORT1FROMMP(commands[0].mp1), ID_REGION_OK);
    EXPECT_EQ(USHORT1FROMMP(commands[0].mp2), CMDSRC_PUSHBUTTON);
}

TEST_F(template_dialog_test, radio_buttons_notify_and_exclude_each_other_within_their_group_only) {
    dialog_run r;
    r.on_shown = [&](HWND h) {
        auto radio = [&](USHORT id) { return qobject_cast<QRadioButton*>(dialog(h).control(id)); };
        // An ASSERT in here leaves only the lambda. The dialog would then stay open until the
        // guard in run() closes it.
        for (USHORT id : {ID_MESH_U_EDGES_ON, ID_MESH_U_EDGES_OFF, ID_MESH_V_EDGES_ON, ID_MESH_V_EDGES_OFF, ID_MESH_DIAG_ALTERNATING, ID_MESH_DIAG_AUTOMATIC, ID_MESH_DIAG_VISIBLE, ID_MESH_DIAG_INVISIBLE}) ASSERT_NE(radio(id), nullptr) << id;
        for (QRadioButton* b : dialog(h).findChildren<QRadioButton*>()) EXPECT_FALSE(b->isChecked());
        // The V button is clicked between the two U buttons: the second U click must clear the
        // first one's mark and leave V alone, which shows where the groups end.
        radio(ID_MESH_U_EDGES_ON)->click();
        radio(ID_MESH_V_EDGES_ON)->click();
        radio(ID_MESH_U_EDGES_OFF)->click();
        EXPECT_FALSE(radio(ID_MESH_U_EDGES_ON)->isChecked());
        EXPECT_TRUE(radio(ID_MESH_U_EDGES_OFF)->isChecked());
        EXPECT_TRUE(radio(ID_MESH_V_EDGES_ON)->isChecked());
        // Radio buttons only notify and do not close the dialog, so it is dismissed directly.
        WinDismissDlg(h, DID_CANCEL);
    };
    run(DLG_MESH, r);
    const auto controls = messages_of(r, WM_CONTROL);
    // Three clicks give three notifications: the button that loses its mark when its neighbour is
    // chosen sends none.
    ASSERT_EQ(controls.size(), 3u);
    const USHORT expected[] = {ID_MESH_U_EDGES_ON, ID_MESH_V_EDGES_ON, ID_MESH_U_EDGES_OFF};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(USHORT1FROMMP(controls[k].mp1), expected[k]);
        EXPECT_EQ(USHORT2FROMMP(controls[k].mp1), BN_CLICKED);
    }
}

TEST_F(template_dialog_test, default_dialog_procedure_closes_on_a_command) {
    // The about box leaves everything to the default procedure.
    current_run = nullptr;
    // Queued before WinDlgBox blocks, so it runs inside the modal loop, when the about box is the
    // active modal widget.
    QTimer::singleShot(0, [] {
        auto* ok = qobject_cast<QPushButton*>(QApplication::activeModalWidget()->findChild<QPushButton*>());
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, DLG_ABOUT, nullptr), 5501u);
    // No click is queued for this one: it has to come back with DID_ERROR by itself.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, DLG_PRODUCT_INFO, nullptr), DID_ERROR);
}

// Controls that do not fit their dialog or cover each other cannot be used.
TEST_F(template_dialog_test, every_template_places_its_controls_inside_the_dialog_without_overlap) {
    for (const dialog_template& t : dialog_templates()) {
        SCOPED_TRACE(t.title);
        // Built directly from the template with a handler that does nothing and never shown; the
        // geometry is already set by the constructor.
        qt_template_dialog d(t, [](ULONG, MPARAM, MPARAM) {}, nullptr);
        const QRect inside(QPoint(0, 0), d.size());
        std::vector<QWidget*> controls;
        // Direct children only: widgets inside a control have coordinates relative to that
        // control, not to the dialog.
        for (QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(inside.contains(w->geometry())) << w->metaObject()->className();
            // Group boxes surround other controls, so they must fit the dialog but are left out of
            // the overlap check.
            if (!qobject_cast<QGroupBox*>(w)) controls.push_back(w);
        }
        // Without this count, a control that was never created would pass unnoticed, as it can
        // neither stick out nor overlap.
        EXPECT_EQ(controls.size(), static_cast<size_t>(std::count_if(t.controls.begin(), t.controls.end(), [](auto& c) {
                      return c.kind != control_kind::group_box;
                  })));
        // Starting b at a + 1 takes each pair once and never compares a control with itself.
        for (size_t a = 0; a < controls.size(); ++a)
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                    << controls[a]->metaObject()->className() << " and " << controls[b]->metaObject()->className();
    }
}

}  // namespace

// ---- Texts that fit ---------------------------------------------------------

namespace {

std::string without_mnemonic(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != '~') plain += c;
    return plain;
}

// The width a control's text needs in `font`, with what its style draws beside it.
int needed_width(const control_def& c, const QFont& font, const QStyle& style) {
    const int text = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(without_mnemonic(c.text).c_str()));
    switch (c.kind) {
    case control_kind::radio:
        return style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
               style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + text;
    // The margin counts on both sides: a text of 40 pixels with a margin of 6 needs 52.
    case control_kind::push_button: return text + 2 * style.pixelMetric(QStyle::PM_ButtonMargin);
    default: return text;
    }
}

}  // namespace

TEST_F(template_dialog_test, every_text_of_every_template_fits_its_control_at_100_and_200_percent) {
    // The font belongs to the whole application, which the tests share, so it is kept here and put
    // back at the end. Both scales start from it, so 2.0 does not build on the pass before.
    const QFont normal = QApplication::font();
    for (const double scale : {1.0, 2.0}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() * scale);
        // Set before the dialogs are built, because they take their font from the application.
        QApplication::setFont(font);
        for (const dialog_template& t : dialog_templates()) {
            qt_template_dialog d(t, [](ULONG, MPARAM, MPARAM) {}, nullptr);
            // The units come from the dialog's font, so the controls grow with the text. The test
            // checks that both still match at twice the size, where rounding and fixed style
            // margins weigh differently.
            const dialog_units units = dialog_units_of(d.font());
            for (const control_def& c : t.controls) {
                // An entry field scrolls its text, so its contents need not fit.
                if (c.text.empty() || c.kind == control_kind::entry) continue;
                const int width = units.to_pixels(c.x, c.y, c.cx, c.cy, t.cy).width();
                // EXPECT, not ASSERT: every text that does not fit is reported in one run, and the
                // font is still restored below.
                EXPECT_LE(needed_width(c, d.font(), *d.style()), width)
                    << t.title << ": \"" << c.text << "\" at " << scale * 100 << " %";
            }
        }
    }
    QApplication::setFont(normal);
}
