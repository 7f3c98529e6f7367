/*
 * Converts field texts to numbers and back, and turns dialog keys into messages, without touching
 * a window. For a key, the focused control is looked up first, and its kind decides which helper
 * builds the message; delivering that message is left to the caller. Nothing is kept between
 * calls, and controls are searched in template order, so the first match wins.
 */
#include "platform/window_core_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/pm_constants.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// std::tolower is undefined for negative values other than EOF, which a char above 127 becomes
// where char is signed; hence the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool is_focusable(control_kind k) {
    return k == control_kind::entry || k == control_kind::radio || k == control_kind::push_button;
}

dialog_action command_action(USHORT id) {
    return {WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)), MPFROM2SHORT(CMDSRC_OTHER, 0)};
}

}  // namespace

std::string fit_entry_text(std::string_view text, int limit) {
    if (limit >= 0 && text.size() > static_cast<size_t>(limit)) text = text.substr(0, static_cast<size_t>(limit));
    return std::string(text);
}

ULONG copy_item_text(std::string_view text, LONG max, char* out) {
    if (!out || max <= 0) return 0;
    // max is at least 1 here, so the subtraction cannot wrap. With max 4, "hello" gives n = 3:
    // "hel" and the terminator.
    const size_t n = std::min(text.size(), static_cast<size_t>(max) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n);
}

std::optional<SHORT> parse_dialog_short(std::string_view text, bool is_signed) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches empty or blank text and a lone sign, which would otherwise pass the loop as 0.
    if (s.empty()) return std::nullopt;
    // The bound applies to the magnitude before the sign: signed "-32768" passes, "32768" does
    // not.
    const long highest = is_signed ? (negative ? 32768 : 32767) : (negative ? 0 : 65535);
    long magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > highest) return std::nullopt;  // also keeps long digit runs from overflowing
    }
    const long value = negative ? -magnitude : magnitude;
    // 65535 comes back as the SHORT -1; format_dialog_short with is_signed false turns those bits
    // into "65535" again.
    return static_cast<SHORT>(static_cast<USHORT>(value));
}

std::string format_dialog_short(USHORT value, bool is_signed) {
    return is_signed ? std::to_string(static_cast<SHORT>(value)) : std::to_string(static_cast<unsigned>(value));
}

char mnemonic_of(std::string_view text) {
    const size_t mark = text.find('~');
    // A '~' that ends the text marks no letter. Only the first '~' counts.
    if (mark == std::string_view::npos || mark + 1 >= text.size()) return 0;
    return lower(text[mark + 1]);
}

const control_def* find_control(const dialog_template& t, USHORT id) {
    if (id == 0) return nullptr;
    for (const control_def& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

USHORT initial_focus(const dialog_template& t) {
    for (const control_def& c : t.controls)
        if (c.kind == control_kind::entry) return c.id;
    for (const control_def& c : t.controls)
        if (c.id != 0 && is_focusable(c.kind)) return c.id;
    return 0;
}

USHORT ok_button(const dialog_template& t) {
    for (const control_def& c : t.controls) {
        if (c.kind != control_kind::push_button) continue;
        std::string plain;
        for (char ch : c.text)
            if (ch != '~') plain += ch;
        // "~OK" and "O~K" both match; "Ok" does not, since case counts.
        if (plain == "OK") return c.id;
    }
    return 0;
}

dialog_action press_action(USHORT button, bool by_pointer) {
    return {WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(button)),
            MPFROM2SHORT(CMDSRC_PUSHBUTTON, by_pointer ? 1 : 0)};
}

dialog_action click_action(USHORT radio) {
    return {WM_CONTROL, MPFROM2SHORT(static_cast<SHORT>(radio), BN_CLICKED), 0};
}

std::optional<dialog_action> dialog_key_action(const dialog_template& t, USHORT focused, dialog_key key,
                                               char letter) {
    const control_def* f = find_control(t, focused);
    const bool on_button = f && f->kind == control_kind::push_button;
    switch (key) {
    case dialog_key::enter:
        if (on_button) return press_action(focused);
        // ok_button's 0 means no such button, so control falls through to the plain DID_OK
        // command.
        if (const USHORT ok = ok_button(t)) return press_action(ok);
        return command_action(DID_OK);
    case dialog_key::space:
        if (on_button) return press_action(focused);
        if (f && f->kind == control_kind::radio) return click_action(focused);
        return std::nullopt;
    case dialog_key::escape:
    case dialog_key::close_box: return command_action(DID_CANCEL);
    case dialog_key::alt_letter:
        // mnemonic_of returns 0 for a text without a mnemonic, so a 0 letter would press the first
        // such button.
        if (letter == 0) return std::nullopt;
        for (const control_def& c : t.controls)
            if (c.kind == control_kind::push_button && mnemonic_of(c.text) == lower(letter)) return press_action(c.id);
        return std::nullopt;
    }
    return std::nullopt;
}
