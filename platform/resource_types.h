// The records of the program's resources: menu trees and dialog templates. The data
// itself is in resources/; the window systems build menus and dialogs from these records.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"

// One menu item. id 0 with empty text is a separator; an item with `items` is a submenu.
// Texts keep their trailing blanks; '~' marks the mnemonic letter.
struct menu_node {
    USHORT id = 0;
    std::string text;
    USHORT attributes = 0;  // MIA_CHECKED, MIA_DISABLED, MIA_NODISMISS
    std::vector<menu_node> items;
};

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
