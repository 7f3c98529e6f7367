// The rules of dialog items that every window system follows: entry-field texts and
// their limits, 16-bit numbers in fields, mnemonics, and what the dialog keys do.
// Pure functions over texts and templates; no window, no toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pm_types.h"
#include "platform/resource_types.h"

// An entry field holds this many characters until its procedure sets another limit.
constexpr int default_entry_limit = 32;

// `text` cut to `limit` characters; a negative limit cuts nothing.
std::string fit_entry_text(std::string_view text, int limit);

// Copies at most max - 1 characters of `text` and the terminator into `out`; returns
// the number of characters copied, 0 (and nothing written) when max <= 0 or out is null.
ULONG copy_item_text(std::string_view text, LONG max, char* out);

// A decimal number in a field: optional blanks (space, tab), one optional sign, digits,
// optional blanks. It must lie in -32768..32767 (signed) or 0..65535 (unsigned; "-0" is
// 0); an unsigned value is returned with its bits as a SHORT. None for anything else:
// the caller's value is then left as it was.
std::optional<SHORT> parse_dialog_short(std::string_view text, bool is_signed);
// The text WinSetDlgItemShort shows: the value as a signed or an unsigned decimal.
std::string format_dialog_short(USHORT value, bool is_signed);

// The mnemonic letter of a text ('~' before it), lower-cased; 0 when it has none.
char mnemonic_of(std::string_view text);

// The keys a dialog answers by itself.
enum class dialog_key {
    enter,       // Return or Enter
    space,
    escape,
    close_box,   // the title bar's close button
    alt_letter,  // Alt with a letter
};

// What a dialog key does: a message for the dialog procedure, or nothing.
struct dialog_action {
    ULONG msg = 0;  // WM_COMMAND or WM_CONTROL
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
};

// The action of `key` in dialog `t` while control `focused` has the focus (0: none).
// Enter presses the focused push button, elsewhere the dialog's OK button (DID_OK as a
// command when it has none); Space presses the focused push button or clicks the focused
// radio button; Esc and the close box are DID_CANCEL; Alt+letter presses the push button
// whose mnemonic it is. None where the key does nothing: an entry field then keeps its text.
std::optional<dialog_action> dialog_key_action(const dialog_template& t, USHORT focused, dialog_key key,
                                               char letter = 0);

// The control that has the focus when the dialog opens: its first entry field, else its
// first radio or push button; 0 when it has none.
USHORT initial_focus(const dialog_template& t);
// The push button whose text is "OK" (mnemonic aside); 0 when there is none.
USHORT ok_button(const dialog_template& t);
// The control of `t` with this id; null for 0 or an id it lacks.
const control_def* find_control(const dialog_template& t, USHORT id);

// A push button pressed: WM_COMMAND (button, CMDSRC_PUSHBUTTON with the pointer flag).
dialog_action press_action(USHORT button, bool by_pointer = false);
// A radio button clicked: WM_CONTROL (radio, BN_CLICKED).
dialog_action click_action(USHORT radio);
