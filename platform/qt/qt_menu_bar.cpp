/*
 * Builds Qt menus from a tree of menu nodes and keeps a record by id of every item's action and
 * attributes. The recorded attributes are the truth, and apply() copies them to the Qt action
 * after each change and each click. A chosen item, whether by mouse, key or shortcut, ends in the
 * triggered handler, which calls the command callback with its id. An event filter on the submenus
 * lets some of them stay open while items are chosen.
 */
#include "platform/qt/qt_menu_bar.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <map>

#include "platform/pm_constants.h"

// Translates the '~' mnemonic mark to Qt's '&' and doubles a literal '&', which Qt would otherwise
// read as a mark: "~Cut & paste" becomes "&Cut && paste".
QString qt_mnemonic_text(const std::string& text) {
    QString out;
    for (char c : text) {
        if (c == '~')
            out += QLatin1Char('&');
        else if (c == '&')
            out += QStringLiteral("&&");
        else
            out += QLatin1Char(c);
    }
    return out;
}

qt_menu_bar::qt_menu_bar(QMenuBar* bar, const std::vector<menu_node>& tree, std::function<void(USHORT)> on_command)
    : QObject(bar), on_command_(std::move(on_command)) {
    for (const menu_node& node : tree) {
        if (node.items.empty()) continue;  // the bar holds submenus only
        bar->addMenu(add_submenu(bar, node));
    }
    // Must follow the loop, because shortcuts are attached by looking up actions that the loop
    // records.
    add_shortcuts();
}

// The accelerators choose their items as the menu does; the menus show the first one
// beside the item's text.
void qt_menu_bar::add_shortcuts() {
    // Keys are gathered per command first, since setShortcuts replaces the whole list and a second
    // call would drop the earlier keys.
    std::map<USHORT, QList<QKeySequence>> keys;
    for (const accelerator& a : accelerator_table())
        keys[a.command].append(QKeySequence(QString::fromStdString(a.keys), QKeySequence::PortableText));
    for (const auto& [id, sequences] : keys)
        if (QAction* found = action(id)) {
            found->setShortcuts(sequences);
            found->setShortcutContext(Qt::WindowShortcut);
        }
}

QMenu* qt_menu_bar::add_submenu(QWidget* parent, const menu_node& node) {
    auto* menu = new QMenu(qt_mnemonic_text(node.text), parent);
    menu->installEventFilter(this);
    menu_ids_[menu] = node.id;
    // A submenu is recorded under its own id with its menu action, so attribute and text changes
    // reach it like a plain item.
    item_state state{menu->menuAction(), menu, node.attributes};
    items_[node.id] = state;
    apply(state);
    add_items(menu, node.items);
    return menu;
}

void qt_menu_bar::add_items(QMenu* menu, const std::vector<menu_node>& items) {
    for (const menu_node& node : items) {
        // Both conditions are needed: an item with an id but no text is a placeholder that stays
        // hidden until set_item_text fills it.
        if (node.id == 0 && node.text.empty()) {
            menu->addSeparator();
            continue;
        }
        if (!node.items.empty()) {
            menu->addMenu(add_submenu(menu, node));
            continue;
        }
        QAction* action = menu->addAction(qt_mnemonic_text(node.text));
        item_state state{action, nullptr, node.attributes};
        items_[node.id] = state;
        apply(state);
        // The handler runs long after the loop, so it captures a copy of the id and not the node.
        // It looks the state up again on each click and sees the current attributes.
        const USHORT id = node.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // Qt flips a checkable item by itself; the mark shows only what the program sets.
            apply(items_.at(id));
            on_command_(id);
        });
    }
}

void qt_menu_bar::apply(const item_state& item) const {
    const bool checked = (item.attributes & MIA_CHECKED) != 0;
    if (!item.submenu) {
        // An item is checkable just while it is checked. Clicking a checked item makes Qt clear
        // the mark, and the apply() in the click handler sets it again before the command runs.
        item.action->setCheckable(checked);
        item.action->setChecked(checked);
    }
    item.action->setEnabled((item.attributes & MIA_DISABLED) == 0);
    // A place without text (a recent file not yet known) is not shown.
    if (!item.submenu) item.action->setVisible(!item.action->text().isEmpty());
}

bool qt_menu_bar::set_item_attr(USHORT id, USHORT mask, USHORT value) {
    auto found = items_.find(id);
    if (found == items_.end()) return false;
    // Bits outside the mask keep their value. With attributes 0110, mask 0010 and value 0000, the
    // result is 0100.
    found->second.attributes = static_cast<USHORT>((found->second.attributes & ~mask) | (value & mask));
    apply(found->second);
    return true;
}

USHORT qt_menu_bar::query_item_attr(USHORT id, USHORT mask) const {
    auto found = items_.find(id);
    // An unknown id reads as 0, the same as an item with the asked bits clear.
    return found == items_.end() ? 0 : static_cast<USHORT>(found->second.attributes & mask);
}

bool qt_menu_bar::set_item_text(USHORT id, const std::string& text) {
    auto found = items_.find(id);
    if (found == items_.end()) return false;
    found->second.action->setText(qt_mnemonic_text(text));
    // Applied again because visibility depends on the text: a placeholder appears once it has
    // some, and an item given empty text disappears.
    apply(found->second);
    return true;
}

QAction* qt_menu_bar::action(USHORT id) const {
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second.action;
}

QMenu* qt_menu_bar::submenu(USHORT id) const {
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second.submenu;
}

// The attribute is read on each event, so changing it takes effect at once. It belongs to the
// submenu itself and is not inherited by menus nested in it.
bool qt_menu_bar::keeps_open(QMenu* menu) const {
    auto found = menu_ids_.find(menu);
    return found != menu_ids_.end() && (query_item_attr(found->second, MIA_NODISMISS) != 0);
}

// In a no-dismiss submenu an item is triggered here, and the event that would close
// the menus is swallowed.
bool qt_menu_bar::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !keeps_open(menu)) return false;
    QAction* chosen = nullptr;
    if (event->type() == QEvent::MouseButtonRelease) {
        chosen = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) chosen = menu->activeAction();
    }
    // Returning false leaves the event to Qt, so nested submenus still open and separators,
    // disabled items and empty spots behave as usual.
    if (!chosen || chosen->menu() || chosen->isSeparator() || !chosen->isEnabled()) return false;
    // Runs the same triggered handler as an ordinary choice; returning true then keeps Qt from
    // handling the event a second time and closing the menu.
    chosen->trigger();
    return true;
}
