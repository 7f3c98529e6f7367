// The file dialog, message boxes, the help window and the tone, as the program asks for them.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <functional>

#include "platform/qt/qt_help_viewer.h"
#include "qt_fixture.h"
#include "resources/resource_ids.h"

namespace {

// Runs `answer` on the modal widget of type T as soon as it is open; closes any modal
// widget left open after a while, so that a broken dialog fails the test instead of hanging it.
template <class T>
void answer_modal(std::function<void(T&)> answer) {
    // Shared by all ticks of the timer, which go on after answer_modal has returned; hence the
    // shared_ptr. The QPointer turns null when the dialog is destroyed, so a later tick cannot
    // touch a dead one.
    struct state {
        bool answered = false;
        QPointer<T> dialog;
    };
    // On the heap and without a parent, since the timer must outlive this call. It fires inside
    // the dialog's own modal loop, the only place where code can run while the caller is blocked,
    // and deletes itself at the end.
    auto* poll = new QTimer;
    poll->setInterval(10);
    const auto started = std::chrono::steady_clock::now();
    auto s = std::make_shared<state>();
    // Everything is captured by copy because the locals are gone when the first tick comes. The
    // ticks pass through two stages: wait for a modal widget of type T and answer it, then wait
    // until it is no longer visible.
    QObject::connect(poll, &QTimer::timeout, [poll, answer, started, s] {
        const bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(5);
        if (!s->answered && !late) {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Both are set before the answer runs: an answer that lets events through could
                // bring another tick, which must not answer a second time.
                s->answered = true;
                s->dialog = w;
                answer(*w);
            }
            // Without a matching dialog yet, the timer just keeps running; the next look is 10 ms
            // later.
            return;
        }
        // After the answer the timer stays as a watch until the dialog is hidden or the five
        // seconds are over.
        if (s->dialog && s->dialog->isVisible() && !late) return;
        if (late) {
            ADD_FAILURE() << (s->answered ? "the dialog stayed open after its answer" : "the dialog did not open");
            if (s->dialog) s->dialog->reject();
        }
        // deleteLater takes effect only when control is back in an event loop, so the timer is
        // stopped first to prevent one more tick.
        poll->stop();
        poll->deleteLater();
    });
    // This returns at once, so answer_modal must be called before the call that opens the dialog;
    // afterwards would be too late, as that call blocks.
    poll->start();
}

// Leaves an empty file; the QFile destructor closes it. A failed ASSERT ends only this helper, not
// the test.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class standard_dialogs_test : public qt_window_test {
protected:
    // Builds an open request. szFullFile works both ways: it carries the folder and mask in and
    // the chosen path out. Tests that want another kind of dialog overwrite fields of the result.
    FILEDLG request(const char* title, const char* ok) {
        FILEDLG r;
        r.cbSize = sizeof r;
        r.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_OPEN_DIALOG;
        r.pszTitle = title;
        r.pszOKButton = ok;
        r.pfnDlgProc = WinDefFileDlgProc;
        const QByteArray mask = QFile::encodeName(dir.path() + QStringLiteral("/*.dat"));
        std::strncpy(r.szFullFile, mask.constData(), sizeof r.szFullFile - 1);
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(standard_dialogs_test, file_dialog_returns_the_chosen_path_or_cancel) {
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("scene.dat"));
    touch(existing);
    // A path longer than the request's field cannot be handed back.
    QString deep = dir.path();
    while (deep.size() < CCHMAXPATH) deep += QStringLiteral("/a_rather_long_directory_name");
    // The loop above stops at the first length of CCHMAXPATH or more. Each step adds 29
    // characters, so no single folder name is too long for the file system, only the path as a
    // whole.
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString too_long = deep + QStringLiteral("/scene.dat");
    // The file really exists, so the dialog itself accepts it and the refusal can come only from
    // the length of its path.
    touch(too_long);

    struct case_def {
        const char* name;
        const char* title;
        const char* ok;
        QString choose;  // empty: cancel
        LONG result;
        // Every case sends the same FDS_OPEN_DIALOG flags; only the title and the button text
        // differ, so the save style has to follow from those.
        bool save_style;
    };
    const case_def cases[] = {
        {"open an existing file", "ASCII data input.", "Open", existing, DID_OK, false},
        {"save under a new name", "ASCII data output.", "Save", dir.filePath(QStringLiteral("new.dat")), DID_OK, true},
        {"cancel", "ASCII data input.", "Open", QString(), DID_CANCEL, false},
        {"a path too long for the field", "ASCII data input.", "Open", too_long, DID_CANCEL, false},
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE(c.name);
        FILEDLG r = request(c.title, c.ok);
        // Armed before WinFileDlg blocks. Capturing c by reference works because the case table
        // outlives the dialog.
        answer_modal<QFileDialog>([&c](QFileDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.title));
            EXPECT_EQ(d.labelText(QFileDialog::Accept), QString::fromLatin1(c.ok));
            EXPECT_TRUE(d.nameFilters().contains(QStringLiteral("*.dat")));
            EXPECT_EQ(d.acceptMode() == QFileDialog::AcceptSave, c.save_style);
            if (c.choose.isEmpty()) {
                d.reject();
                return;
            }
            // Typed into the name field, as a user would.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The object name is the one Qt's own file dialog uses, so a native dialog would fail
            // here.
            ASSERT_NE(name, nullptr);
            // The path is absolute, so the folder the dialog happens to show does not matter.
            name->setText(c.choose);
            // QFileDialog::accept is protected, while QDialog::accept is public. The call is
            // virtual, so the file dialog's version still runs.
            static_cast<QDialog&>(d).accept();  // the dialog's own accept, as its Open button
        });
        // The handle is not null even after a cancel; the outcome is in lReturn alone, and
        // szFullFile is compared only after DID_OK.
        EXPECT_NE(WinFileDlg(HWND_DESKTOP, client, &r), NULLHANDLE);
        EXPECT_EQ(r.lReturn, c.result);
        if (c.result == DID_OK) {
            EXPECT_EQ(QFile::decodeName(r.szFullFile), c.choose);
        }
    }
}

TEST_F(standard_dialogs_test, save_dialog_adds_the_chosen_filters_extension_to_a_bare_name) {
    ASSERT_TRUE(dir.isValid());
    struct case_def {
        const char* name;
        const char* mask;  // the filter chosen in the dialog
        const char* typed;
        const char* returned;
        // Zero-based place of the filter in pszFilters: the SVG entry is 1, "All files" is 2.
        ULONG chosen;
    };
    const case_def cases[] = {
        {"bare name, first filter", "PNG picture (*.png)", "pic", "pic.png", 0},
        {"bare name, second filter", "SVG picture (*.svg)", "pic", "pic.svg", 1},
        {"name with its own extension", "SVG picture (*.svg)", "pic.dat", "pic.dat", 1},
        {"any file", "All files (*)", "pic", "pic", 2},
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE(c.name);
        FILEDLG r = request("Save picture.", "Save");
        r.fl = FDS_CENTER | FDS_SAVEAS_DIALOG;
        const QByteArray mask = QFile::encodeName(dir.path() + QStringLiteral("/*.png"));
        // strncpy fills the rest of the field with zeros, so nothing of the *.dat mask from
        // request() remains.
        std::strncpy(r.szFullFile, mask.constData(), sizeof r.szFullFile - 1);
        r.pszFilters = "PNG picture (*.png);;SVG picture (*.svg);;All files (*)";
        answer_modal<QFileDialog>([&c, this](QFileDialog& d) {
            // Chosen in the type list, as a user chooses it.
            auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            const int index = types->findText(QString::fromLatin1(c.mask));
            types->setCurrentIndex(index);
            // setCurrentIndex from code does not emit the signals of a user's choice, and the
            // dialog reacts to those, so they are emitted by hand.
            emit types->activated(index);
            emit types->textActivated(types->itemText(index));
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(dir.filePath(QString::fromLatin1(c.typed)));
            static_cast<QDialog&>(d).accept();
        });
        EXPECT_NE(WinFileDlg(HWND_DESKTOP, client, &r), NULLHANDLE);
        ASSERT_EQ(r.lReturn, DID_OK);
        // With the SVG filter "pic" comes back as "pic.svg", "pic.dat" keeps its own ending, and
        // the filter for all files adds nothing.
        EXPECT_EQ(QFile::decodeName(r.szFullFile), dir.filePath(QString::fromLatin1(c.returned)));
        EXPECT_EQ(r.ulFilter, c.chosen);
    }
}

TEST_F(standard_dialogs_test, message_box_shows_its_icon_and_buttons_and_returns_the_answer) {
    struct case_def {
        ULONG style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        ULONG answer;
    };
    // One case presses Cancel and the other OK, so a fixed return value could not pass both.
    const case_def cases[] = {
        {MB_OKCANCEL | MB_CRITICAL, QMessageBox::Critical, QMessageBox::Cancel, MBID_CANCEL},
        {MB_OKCANCEL | MB_QUERY, QMessageBox::Question, QMessageBox::Ok, MBID_OK},
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE(c.style);
        answer_modal<QMessageBox>([&c](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("No model is initialized."));
            EXPECT_TRUE(box.windowTitle().isEmpty());
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            box.button(c.press)->click();
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "No model is initialized.", "", 0, c.style), c.answer);
    }
}

class help_window_test : public qt_window_test {
protected:
    // SetUp asks for this when it creates the window system. The folder exists by then, since
    // members are constructed before SetUp runs, but it is still empty: the test writes its pages
    // later.
    std::string help_directory() const override { return pages.path().toStdString(); }
    QTemporaryDir pages;
};

TEST_F(help_window_test, help_messages_show_their_pages_or_a_contents_of_what_exists) {
    const auto write_page = [&](const char* name, const char* body) {
        QFile f(pages.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    };
    write_page("general.html", "<p>General page</p>");
    write_page("keys.html", "<p>Keys page</p>");

    HELPINIT init;
    init.cb = 44;
    init.pszHelpWindowTitle = "Orbalind Help";
    init.pszHelpLibraryName = "ORBLND.HLP";
    const HWND help = WinCreateHelpInstance(0, &init);
    ASSERT_NE(help, NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, 0u);
    WinAssociateHelpInstance(help, frame);

    struct case_def {
        ULONG msg;
        MPARAM mp1;
        const char* shows;
    };
    const case_def cases[] = {
        {HM_HELP_CONTENTS, IDM_GENERAL_HELP, "General page"},
        {HM_HELP_CONTENTS, 0, "Keys"},          // no index page: a contents of the pages there are
        {HM_DISPLAY_HELP, 0, "using_help.html"}, // missing: named, with the contents
    };
    for (const case_def& c : cases) {
        SCOPED_TRACE(c.shows);
        // && binds tighter than ?:, so only the first case, a contents request with a page id,
        // sends DLG_ABOUT as mp2; the other two send 0.
        WinSendMsg(help, c.msg, c.mp1, c.msg == HM_HELP_CONTENTS && c.mp1 ? DLG_ABOUT : 0);
        QTextBrowser* window = ws->help_viewer(help)->window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Orbalind Help"));
        EXPECT_TRUE(window->toPlainText().contains(QString::fromLatin1(c.shows))) << window->toPlainText().toStdString();
    }
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    // The handle must stop resolving once its instance is destroyed.
    EXPECT_EQ(ws->help_viewer(help), nullptr);
}

TEST_F(standard_dialogs_test, a_tone_without_an_audio_device_returns_after_about_its_length) {
    const auto start = std::chrono::steady_clock::now();
    DosBeep(40, 30);
    // The limit is generous on purpose: a 30 ms tone must not block for long, but a slow machine
    // must not fail the test. No lower bound is checked.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace
