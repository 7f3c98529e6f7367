// The frame's menu bar: built from the menu resource, changed by the menu messages,
// and reporting choices as WM_COMMAND to the client.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_menu_bar.h"
#include "qt_fixture.h"
#include "resources/resources.h"
#include "resources/resource_ids.h"

namespace {

// Tests of the menu bar run on the window that the base fixture creates. expect_menu_matches walks
// a Qt menu and the resource tree side by side, and click sends raw mouse events, because
// QAction::trigger() would bypass the popup and its closing behaviour.
class menu_bar_test : public qt_window_test {
protected:
    qt_menu_bar& menu() { return *ws->menu_bar(); }
    // The client's parent is the frame, and the menu is the frame's child with the id FID_MENU.
    // Messages go to this handle, while menu() reaches the Qt object behind it for checking.
    HWND menu_window() { return WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU); }

    // Every item of `items` against the actions of `qmenu`, in order, separators included.
    void expect_menu_matches(const QMenu& qmenu, const std::vector<menu_node>& items) {
        const QList<QAction*> actions = qmenu.actions();
        // The sizes must agree before the loop indexes both lists with the same k. A failed ASSERT
        // leaves only this helper, so the calling test goes on.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << qmenu.title().toStdString();
        for (size_t k = 0; k < items.size(); ++k) {
            const menu_node& node = items[k];
            QAction* action = actions[static_cast<qsizetype>(k)];
            SCOPED_TRACE("item " + std::to_string(node.id) + " \"" + node.text + "\"");
            // A separator has neither id nor text. A node with an id but no text is something
            // else, a hidden place, and is checked below like an ordinary item.
            if (node.id == 0 && node.text.empty()) {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            // This compares pointers: the action found by id must be the very object in the tree,
            // or a message that changes an item would miss the one on display.
            EXPECT_EQ(action, menu().action(node.id));
            EXPECT_EQ(action->text(), qt_mnemonic_text(node.text));
            EXPECT_EQ(action->isChecked(), (node.attributes & MIA_CHECKED) != 0);
            // A place without text is hidden, and Qt counts a hidden action as disabled.
            EXPECT_EQ(action->isVisible(), !node.text.empty());
            if (!node.text.empty()) {
                EXPECT_EQ(action->isEnabled(), (node.attributes & MIA_DISABLED) == 0);
            }
            // The mask 0xFFFF asks for all sixteen bits, so attributes that have no visible effect
            // on the QAction are compared as well.
            EXPECT_EQ(menu().query_item_attr(node.id, 0xFFFF), node.attributes);
            if (!node.items.empty()) {
                ASSERT_NE(action->menu(), nullptr);
                expect_menu_matches(*action->menu(), node.items);
            }
        }
    }

    static void click(QWidget& target, QPoint at) {
        // A menu chooses its item on the release, so both events are needed. The held buttons
        // differ: left during the press, none once it is released.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(target.mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &event);
        }
    }
};

TEST_F(menu_bar_test, menu_bar_holds_the_resource_tree_with_mnemonics_marks_and_disabled_items) {
    // The top level sits in a QMenuBar, not a QMenu, so it is compared here and the helper takes
    // over one level down.
    const QList<QAction*> bar = ws->frame_widget()->menuBar()->actions();
    const auto& tree = main_menu_resource();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(tree.size()));
    for (size_t k = 0; k < tree.size(); ++k) {
        QAction* top = bar[static_cast<qsizetype>(k)];
        EXPECT_EQ(top->text(), qt_mnemonic_text(tree[k].text));
        ASSERT_NE(top->menu(), nullptr);
        expect_menu_matches(*top->menu(), tree[k].items);
    }
    // Spot checks of the translation itself, whatever the tree holds.
    EXPECT_EQ(menu().action(IDM_FILE)->text(), QStringLiteral("&File"));
    // In Qt a single & marks the mnemonic, so an ampersand that is part of the name has to be
    // doubled.
    EXPECT_EQ(menu().action(IDM_EYE_SCREEN)->text(), QStringLiteral("Eye && Screen"));
    EXPECT_EQ(menu().query_item_attr(82, MIA_NODISMISS), MIA_NODISMISS);
}

TEST_F(menu_bar_test, menu_messages_set_and_query_marks_and_texts) {
    const HWND menu_hwnd = menu_window();
    ASSERT_NE(menu_hwnd, NULLHANDLE);
    const MPARAM with_submenus = 1;

    // The first half of mp2 is the mask of bits to change and the second half their new values:
    // (MIA_CHECKED, MIA_CHECKED) sets the mark, (MIA_CHECKED, 0) clears it. The bare ids here name
    // the same items as the constants: 63 is IDM_SOUND and 72 is IDM_WORLD_COORDINATE.
    EXPECT_TRUE(WinSendMsg(menu_hwnd, MM_SETITEMATTR, MPFROM2SHORT(63, with_submenus),
                           MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    EXPECT_TRUE(menu().action(IDM_SOUND)->isChecked());
    EXPECT_TRUE(WinSendMsg(menu_hwnd, MM_SETITEMATTR, MPFROM2SHORT(72, with_submenus), MPFROM2SHORT(MIA_CHECKED, 0)));
    EXPECT_FALSE(menu().action(IDM_WORLD_COORDINATE)->isChecked());
    EXPECT_EQ(WinSendMsg(menu_hwnd, MM_QUERYITEMATTR, MPFROM2SHORT(63, with_submenus), MIA_CHECKED), MIA_CHECKED);
    EXPECT_EQ(WinSendMsg(menu_hwnd, MM_QUERYITEMATTR, MPFROM2SHORT(72, with_submenus), MIA_CHECKED), 0u);
    // The mask limits the change: the disabled bit of Objects stays.
    WinSendMsg(menu_hwnd, MM_SETITEMATTR, MPFROM2SHORT(IDM_OBJECTS, with_submenus), MPFROM2SHORT(MIA_CHECKED, 0xFFFF));
    EXPECT_FALSE(menu().action(IDM_OBJECTS)->isEnabled());

    EXPECT_TRUE(WinSendMsg(menu_hwnd, MM_SETITEMTEXT, MPFROM2SHORT(85, with_submenus), MPFROMP("Walking...")));
    EXPECT_EQ(menu().action(IDM_WALK)->text(), QStringLiteral("Walking..."));

    // An id that no item has must make the message return false.
    EXPECT_FALSE(WinSendMsg(menu_hwnd, MM_SETITEMATTR, MPFROM2SHORT(4242, with_submenus),
                            MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
}

TEST_F(menu_bar_test, choosing_an_item_posts_its_command_and_leaves_the_mark_to_the_program) {
    forget();
    menu().action(IDM_WORLD_COORDINATE)->trigger();  // checked World Coordinate: Qt alone would uncheck it
    menu().action(IDM_SOUND)->trigger();  // unchecked Sound: Qt alone would check it
    // The marks are checked before drain(), so they must already be back in place when trigger()
    // returns and not only after the command is handled.
    EXPECT_TRUE(menu().action(IDM_WORLD_COORDINATE)->isChecked());
    EXPECT_FALSE(menu().action(IDM_SOUND)->isChecked());
    // The commands are posted, not sent: the client procedure sees them only once the queue is
    // emptied.
    drain();
    const auto commands = received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), 72);
    EXPECT_EQ(SHORT1FROMMP(commands[1].mp1), 63);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), static_cast<SHORT>(CMDSRC_MENU));
}

TEST_F(menu_bar_test, only_a_no_dismiss_submenu_stays_open_when_an_item_is_chosen) {
    struct case_def {
        USHORT submenu, item;
        bool stays_open;
    };
    // Submenu 82 carries MIA_NODISMISS, 84 is the ordinary case. Each is paired with an item of
    // its own, 63 and 62.
    for (const case_def& c : {case_def{82, 63, true}, case_def{84, 62, false}}) {
        SCOPED_TRACE("submenu " + std::to_string(c.submenu));
        forget();
        QMenu* sub = menu().submenu(c.submenu);
        ASSERT_NE(sub, nullptr);
        sub->popup(QPoint(50, 50));
        // The popup has to be shown and laid out before actionGeometry can give a place to click.
        QCoreApplication::processEvents();
        ASSERT_TRUE(sub->isVisible());
        click(*sub, sub->actionGeometry(menu().action(c.item)).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(sub->isVisible(), c.stays_open);
        drain();
        const auto commands = received(WM_COMMAND);
        // Staying open must not cost or double the command: one click gives one WM_COMMAND in both
        // cases.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), static_cast<SHORT>(c.item));
        // The submenu that stayed open is closed here, so that it does not take the mouse events
        // of the next case.
        sub->hide();
    }
}

}  // namespace

namespace {

TEST_F(menu_bar_test, menu_items_show_and_take_their_shortcuts) {
    QAction* redraw = menu().action(IDM_REDRAW);
    ASSERT_NE(redraw, nullptr);
    ASSERT_EQ(redraw->shortcuts().size(), 2);
    EXPECT_EQ(redraw->shortcuts()[0], QKeySequence(Qt::Key_F5)) << "the first is the one shown";
    EXPECT_EQ(redraw->shortcuts()[1], QKeySequence(Qt::CTRL | Qt::Key_R));
    for (const accelerator& a : accelerator_table()) {
        QAction* action = menu().action(a.command);
        ASSERT_NE(action, nullptr) << a.keys;
        // The key only has to be among the shortcuts, because several table entries may share one
        // command, as F5 and Ctrl+R do for IDM_REDRAW.
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromStdString(a.keys)))) << a.keys;
    }
}

TEST_F(menu_bar_test, a_recent_file_place_shows_once_it_has_a_text) {
    QAction* second = menu().action(IDM_RECENT_FIRST + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isVisible());
    // WinSendMsg returns after the message is handled, so visibility can be checked without a
    // drain(). An empty text hides the place again.
    WinSendMsg(menu_window(), MM_SETITEMTEXT, MPFROM2SHORT(IDM_RECENT_FIRST + 1, 1), MPFROMP("~2  /data/a.dat"));
    EXPECT_TRUE(second->isVisible());
    WinSendMsg(menu_window(), MM_SETITEMTEXT, MPFROM2SHORT(IDM_RECENT_FIRST + 1, 1), MPFROMP(""));
    EXPECT_FALSE(second->isVisible());
}

}  // namespace
