/*
 * Converts positions, buttons, modifiers and keys from Qt's form into packed message parameters.
 * Positions are scaled to device pixels and flipped vertically, then saturated to 16 bits when
 * packed. Keys become a pair of parameters: flags with repeat count and scan code, and codes with
 * character and virtual key. Zero serves as the answer for a button or key that has no
 * counterpart, and callers test for it.
 */
#include "platform/qt/qt_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/pm_constants.h"

namespace {

// Floor of a finite double into the 32-bit range; a non-finite value gives 0.
LONG saturate_floor(double v) {
    // Casting NaN or an infinity to an integer is undefined, and clamp would let NaN through.
    // Floor rather than truncation keeps positions left of or above the widget outside it: -0.5
    // gives -1, not 0.
    if (!std::isfinite(v)) return 0;
    constexpr double lo = std::numeric_limits<LONG>::min();
    constexpr double hi = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::clamp(std::floor(v), lo, hi));
}

// Clamps instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would give
// -25536.
SHORT saturate_short(LONG v) {
    return static_cast<SHORT>(std::clamp<LONG>(v, std::numeric_limits<SHORT>::min(),
                                               std::numeric_limits<SHORT>::max()));
}

}  // namespace

ULONG button_message(Qt::MouseButton button, button_action action) {
    int index;
    switch (button) {
        case Qt::LeftButton: index = 0; break;
        case Qt::RightButton: index = 1; break;
        case Qt::MiddleButton: index = 2; break;
        default: return 0;
    }
    // Rows follow `index` and columns follow the order of button_action, so reordering that enum
    // would select wrong messages.
    static constexpr ULONG messages[3][3] = {
        {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK},
        {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK},
        {WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK},
    };
    return messages[index][static_cast<int>(action)];
}

POINTL client_point(QPointF local, int device_height, qreal ratio) {
    const LONG x = saturate_floor(local.x() * ratio);
    const LONG row = saturate_floor(local.y() * ratio);
    // (device_height - 1) - row, without overflow at the ends of the range.
    const int64_t y = static_cast<int64_t>(device_height) - 1 - row;
    return {x, static_cast<LONG>(std::clamp<int64_t>(y, std::numeric_limits<LONG>::min(),
                                                     std::numeric_limits<LONG>::max()))};
}

QPointF widget_point(POINTL client, int device_height, qreal ratio) {
    const double row = static_cast<double>(device_height) - 1.0 - client.y;
    // The half pixel aims at the pixel's centre, so client_point floors back to the same pixel
    // despite rounding. At height 200 and ratio 2, y 199 is row 0 and maps to 0.25; scaled again
    // that is 0.5, which floors to row 0.
    return {(client.x + 0.5) / ratio, (row + 0.5) / ratio};
}

MPARAM pack_mouse_point(POINTL p) { return MPFROM2SHORT(saturate_short(p.x), saturate_short(p.y)); }

MPARAM esc_key_flags(bool released) {
    const USHORT flags = KC_VIRTUALKEY | (released ? KC_KEYUP : 0);
    // High word: repeat count 1 in the low byte, the Esc scan code 1 in the high byte.
    return MPFROM2SHORT(static_cast<SHORT>(flags), 0x0101);
}

MPARAM esc_key_codes() { return MPFROM2SHORT(0, static_cast<SHORT>(VK_ESC)); }

USHORT shift_flags(Qt::KeyboardModifiers modifiers) {
    USHORT flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= KC_CTRL;
    if (modifiers & Qt::AltModifier) flags |= KC_ALT;
    return flags;
}

MPARAM pack_shift_flags(Qt::KeyboardModifiers modifiers) {
    return MPFROM2SHORT(0, static_cast<SHORT>(shift_flags(modifiers)));
}

USHORT virtual_key_of(int qt_key) {
    switch (qt_key) {
        case Qt::Key_Escape: return VK_ESC;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_PageUp: return VK_PAGEUP;
        case Qt::Key_PageDown: return VK_PAGEDOWN;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        default: return 0;
    }
}

MPARAM key_flags(USHORT vkey, Qt::KeyboardModifiers modifiers, bool released, bool repeated) {
    USHORT flags = static_cast<USHORT>((vkey != 0 ? KC_VIRTUALKEY : KC_CHAR) | shift_flags(modifiers));
    if (released) flags |= KC_KEYUP;
    if (repeated) flags |= KC_PREVDOWN;
    // The high word carries repeat count 1 and scan code 0.
    return MPFROM2SHORT(static_cast<SHORT>(flags), 0x0001);
}

MPARAM key_codes(USHORT vkey, char ch) {
    // Going through unsigned char keeps the high byte of the word zero: 0xE9 becomes 0x00E9 rather
    // than the sign-extended 0xFFE9.
    return MPFROM2SHORT(static_cast<SHORT>(static_cast<unsigned char>(ch)), static_cast<SHORT>(vkey));
}
