// The message queue of the process and the invalid area of its client window, shared
// by every window system. Plain data: a backend fills it from its input and drains it
// in get_msg; it never calls a window procedure itself.
#pragma once

#include <deque>
#include <optional>

#include "platform/pm_types.h"

class message_queue {
public:
    // Appends a message, as WinPostMsg does: every posted message is delivered.
    void post(const QMSG& msg);
    // Appends a message that input produced. A mouse move directly behind another mouse
    // move to the same window replaces it, and a WM_SIZE replaces a pending WM_SIZE of
    // the same window, so a slow handler sees the latest position and size, not a backlog.
    void post_input(const QMSG& msg);
    // The oldest message; false when the queue is empty.
    bool pop(QMSG* out);
    // What get_msg delivers next without waiting: the oldest message, else WM_PAINT for
    // `paint_window` (stamped `time`) while part of it is invalid. The invalid area stays
    // until begin_paint takes it. False when there is nothing: the caller waits.
    bool next(QMSG* out, HWND paint_window, ULONG time);
    bool empty() const { return messages_.empty(); }
    // The messages not yet delivered, oldest first.
    const std::deque<QMSG>& messages() const { return messages_; }
    // The oldest message for `hwnd` (NULLHANDLE: any) with an id in first..last; with
    // `remove` it leaves the queue. False when there is none.
    bool peek(QMSG* out, HWND hwnd, ULONG first, ULONG last, bool remove);
    // True when a message of this kind for this window is pending.
    bool holds(HWND hwnd, ULONG msg) const;
    // Drops every pending message of this kind for this window.
    void discard(HWND hwnd, ULONG msg);
    // Drops every pending message of this window.
    void discard_window(HWND hwnd);

    // The invalid part of the client, as one bounding rectangle in client pixels,
    // y upwards, inclusive-exclusive. `bounds` is the client's size: the area is
    // clipped to it; a null `area` invalidates all of it.
    void invalidate(const RECTL* area, const RECTL& bounds);
    bool has_invalid() const { return !is_empty(invalid_); }
    // The invalid area; none when everything is painted.
    std::optional<RECTL> invalid() const;
    // Hands out the invalid area (empty when there is none) and clears it.
    RECTL take_invalid();

    static bool is_empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

private:
    std::deque<QMSG> messages_;
    RECTL invalid_{};
};
