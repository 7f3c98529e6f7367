// The program's resources as data: the menu tree (resource 1) and the dialog
// templates. The window systems build their menus and dialogs from these; tests read them.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"
#include "resources/resource_ids.h"

// One menu item. id 0 with empty text is a separator; an item with `items` is a submenu.
// Texts keep their trailing blanks; '~' marks the mnemonic letter.
struct menu_node {
    USHORT id = 0;
    std::string text;
    USHORT attributes = 0;  // MIA_CHECKED, MIA_DISABLED, MIA_NODISMISS
    std::vector<menu_node> items;
};

// The menu bar of resource 1, left to right.
const std::vector<menu_node>& main_menu_resource();
// The item with this id anywhere in the tree; null when there is none.
const menu_node* find_menu_item(USHORT id);

enum class control_kind { label, entry, radio, push_button, group_box };

// A control in dialog units, origin at the dialog's lower-left corner, y upwards.
struct control_def {
    control_kind kind = control_kind::label;
    USHORT id = 0;           // 0 for static texts and group boxes
    std::string text;        // label, button text ('~' mnemonic) or group title
    int x = 0, y = 0, cx = 0, cy = 0;
    bool group_start = false; // the first radio button of a group
    bool centred = false;     // static text centred in its box
};

struct dialog_template {
    USHORT id = 0;
    std::string title;
    int cx = 0, cy = 0;  // dialog units
    std::vector<control_def> controls;
};

// The template with this id; null when the program has none.
const dialog_template* find_dialog_template(ULONG id);
// Every template, in id order.
const std::vector<dialog_template>& dialog_templates();
