// The process's message queue and the invalid area of the client window.
// Plain data, no Qt: the window system fills it from its widgets and drains it in get_msg.
#pragma once

#include <deque>

#include "platform/pm_types.h"

class message_queue {
public:
    // Appends a message. A mouse move directly behind another mouse move to the same
    // window replaces it, and a WM_SIZE replaces a pending WM_SIZE of the same window,
    // so a slow handler sees the latest position and size, not a backlog.
    void post(const QMSG& msg);
    // The oldest message; false when the queue is empty.
    bool pop(QMSG* out);
    bool empty() const { return messages_.empty(); }
    // Drops every pending message of this kind for this window.
    void discard(HWND hwnd, ULONG msg);
    // Drops every pending message of this window.
    void discard_window(HWND hwnd);

    // The invalid part of the client, as one bounding rectangle in client pixels,
    // y upwards, inclusive-exclusive. `bounds` is the client's size: the area is
    // clipped to it; a null `area` invalidates all of it.
    void invalidate(const RECTL* area, const RECTL& bounds);
    bool has_invalid() const { return !is_empty(invalid_); }
    // Hands out the invalid area and clears it.
    RECTL take_invalid();

    static bool is_empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

private:
    std::deque<QMSG> messages_;
    RECTL invalid_{};
};
