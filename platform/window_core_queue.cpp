/*
 * Holds pending messages in arrival order and one rectangle bounding the area that waits for
 * repaint. Posted messages are appended untouched, while input may be merged into an entry already
 * waiting. The two stores meet in next, which makes up a WM_PAINT only when no message is left, so
 * painting yields to queued work.
 */
#include "platform/window_core_queue.h"

#include <algorithm>

#include "platform/pm_constants.h"

void message_queue::post(const QMSG& msg) { messages_.push_back(msg); }

void message_queue::post_input(const QMSG& msg) {
    if (!messages_.empty() && msg.msg == WM_MOUSEMOVE) {
        QMSG& last = messages_.back();
        // Only the newest entry is compared, so move, click, move stays three messages and the
        // click keeps its place between them.
        if (last.msg == WM_MOUSEMOVE && last.hwnd == msg.hwnd) {
            last = msg;
            return;
        }
    }
    if (msg.msg == WM_SIZE) {
        for (QMSG& pending : messages_) {
            if (pending.msg == WM_SIZE && pending.hwnd == msg.hwnd) {
                // The waiting entry keeps its place and its other fields; only the parameters
                // change.
                pending.mp1 = msg.mp1;
                pending.mp2 = msg.mp2;
                return;
            }
        }
    }
    messages_.push_back(msg);
}

bool message_queue::pop(QMSG* out) {
    if (messages_.empty()) return false;
    *out = messages_.front();
    messages_.pop_front();
    return true;
}

bool message_queue::next(QMSG* out, HWND paint_window, ULONG time) {
    if (pop(out)) return true;
    if (paint_window == NULLHANDLE || !has_invalid()) return false;
    *out = QMSG{paint_window, WM_PAINT, 0, 0, time, {}};
    return true;
}

bool message_queue::peek(QMSG* out, HWND hwnd, ULONG first, ULONG last, bool remove) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if ((hwnd != NULLHANDLE && it->hwnd != hwnd) || it->msg < first || it->msg > last) continue;
        if (out) *out = *it;
        // Erasing invalidates the iterator, so the copy comes first and the loop ends here.
        if (remove) messages_.erase(it);
        return true;
    }
    return false;
}

bool message_queue::holds(HWND hwnd, ULONG msg) const {
    return std::any_of(messages_.begin(), messages_.end(), [&](const QMSG& m) { return m.hwnd == hwnd && m.msg == msg; });
}

void message_queue::discard(HWND hwnd, ULONG msg) {
    std::erase_if(messages_, [&](const QMSG& m) { return m.hwnd == hwnd && m.msg == msg; });
}

void message_queue::invalidate(const RECTL* area, const RECTL& bounds) {
    RECTL r = area ? *area : bounds;
    r.xLeft = std::max(r.xLeft, bounds.xLeft);
    r.yBottom = std::max(r.yBottom, bounds.yBottom);
    r.xRight = std::min(r.xRight, bounds.xRight);
    r.yTop = std::min(r.yTop, bounds.yTop);
    // An area outside the bounds comes out inverted: 120..150 clipped to 0..100 gives left 120,
    // right 100. Merging that would stretch the stored rectangle.
    if (is_empty(r)) return;
    // An empty rectangle is replaced, not merged, or its zeros would drag 50..60 out to 0..60.
    if (is_empty(invalid_)) {
        invalid_ = r;
        return;
    }
    invalid_.xLeft = std::min(invalid_.xLeft, r.xLeft);
    invalid_.yBottom = std::min(invalid_.yBottom, r.yBottom);
    invalid_.xRight = std::max(invalid_.xRight, r.xRight);
    invalid_.yTop = std::max(invalid_.yTop, r.yTop);
}

void message_queue::discard_window(HWND hwnd) {
    std::erase_if(messages_, [&](const QMSG& m) { return m.hwnd == hwnd; });
}

std::optional<RECTL> message_queue::invalid() const {
    if (!has_invalid()) return std::nullopt;
    return invalid_;
}

RECTL message_queue::take_invalid() {
    const RECTL r = invalid_;
    // Clearing it stops next from offering WM_PAINT again.
    invalid_ = {};
    return r;
}
