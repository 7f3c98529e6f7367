// Translation of Qt input into the client's messages: which message a button event
// is, and where it happened in client pixels (y upwards from the bottom row).
// No state; the client widget and the pointer services use these.
#pragma once

#include <QPointF>
#include <Qt>
#include <QFlags>

#include "platform/pm_types.h"

enum class button_action { press, release, double_click };

// The WM_BUTTONn* message of a Qt button (left 1, right 2, middle 3); 0 for other buttons.
ULONG button_message(Qt::MouseButton button, button_action action);

// The client pixel under a widget-local position: `device_height` is the client's height
// in device pixels, `ratio` the device pixels per logical pixel. Row 0 is the bottom row.
POINTL client_point(QPointF local, int device_height, qreal ratio);
// The widget-local position of a client pixel: the inverse of client_point.
QPointF widget_point(POINTL client, int device_height, qreal ratio);

// mp1 of a mouse message: x in the low 16 bits, y in the high 16 bits, both signed and
// saturated to the 16-bit range.
MPARAM pack_mouse_point(POINTL p);

// The KC_ shift flags (KC_SHIFT, KC_CTRL, KC_ALT) of Qt's keyboard modifiers.
USHORT shift_flags(Qt::KeyboardModifiers modifiers);
// mp2 of a button or move message: hit test 0, the shift flags in the high word.
MPARAM pack_shift_flags(Qt::KeyboardModifiers modifiers);
// The virtual key of a Qt key that the client reads (arrows, pages, Home, End, Esc);
// 0 for any other.
USHORT virtual_key_of(int qt_key);
// mp1 and mp2 of the WM_CHAR for a press (or release) of a virtual key, or of a
// character when `vkey` is 0.
MPARAM key_flags(USHORT vkey, Qt::KeyboardModifiers modifiers, bool released, bool repeated);
MPARAM key_codes(USHORT vkey, char ch);
// mp1 and mp2 of the WM_CHAR for an Esc press or release.
MPARAM esc_key_flags(bool released);
MPARAM esc_key_codes();
