// The frame's menu bar built from a menu tree: item texts with their mnemonics, check
// marks, disabled items, separators, and submenus marked MIA_NODISMISS that stay open
// while their items are chosen. It owns the item attributes; it does not act on commands.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/resources.h"

class QAction;
class QMenu;
class QMenuBar;

// A menu or button text for Qt: '~' marks the mnemonic, a literal '&' is kept.
QString qt_mnemonic_text(const std::string& text);

class qt_menu_bar : public QObject {
public:
    // Fills `bar` with the tree; `on_command` is called with the id of every chosen item.
    qt_menu_bar(QMenuBar* bar, const std::vector<menu_node>& tree, std::function<void(USHORT)> on_command);

    // MM_SETITEMATTR: the bits of `mask` take the values of `value`. False for an unknown id.
    bool set_item_attr(USHORT id, USHORT mask, USHORT value);
    // MM_QUERYITEMATTR: the item's attributes within `mask`; 0 for an unknown id.
    USHORT query_item_attr(USHORT id, USHORT mask) const;
    // MM_SETITEMTEXT, with '~' for the mnemonic. False for an unknown id.
    bool set_item_text(USHORT id, const std::string& text);
    // The item's action (a submenu's is its menuAction); null for an unknown id.
    QAction* action(USHORT id) const;
    // The submenu opened by item `id`; null when it is a plain item.
    QMenu* submenu(USHORT id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct item_state {
        QAction* action = nullptr;
        QMenu* submenu = nullptr;
        USHORT attributes = 0;
    };

    void add_items(QMenu* menu, const std::vector<menu_node>& items);
    void add_shortcuts();
    QMenu* add_submenu(QWidget* parent, const menu_node& node);
    void apply(const item_state& item) const;
    bool keeps_open(QMenu* menu) const;

    std::map<USHORT, item_state> items_;
    std::map<QMenu*, USHORT> menu_ids_;
    std::function<void(USHORT)> on_command_;
};
