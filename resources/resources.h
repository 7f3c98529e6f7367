// The program's resources as data: the menu tree (resource 1) and the dialog
// templates. The window systems build their menus and dialogs from these; tests read them.
#pragma once

#include "platform/resource_types.h"
#include "resources/resource_ids.h"

// The menu bar of resource 1, left to right.
const std::vector<menu_node>& main_menu_resource();
// The item with this id anywhere in the tree; null when there is none.
const menu_node* find_menu_item(USHORT id);

// A key that chooses a menu item, as the menus show it beside the item's text.
struct accelerator {
    USHORT command = 0;
    std::string keys;  // "Ctrl+O", "F5": modifiers joined by '+', then the key
};
// Every accelerator; one command may have several, the first is the one shown.
const std::vector<accelerator>& accelerator_table();

// The template with this id; null when the program has none.
const dialog_template* find_dialog_template(ULONG id);
// Every template, in id order.
const std::vector<dialog_template>& dialog_templates();
