// The operations of a line queue (model/line_records.h): a first-in first-out list of
// line references with up to four cursors; the traversal leaves items and order as they were.
#pragma once

#include "model/line_records.h"

// active = 1, no cursors, empty. Nodes still linked are released first.
void line_queue_init(line_queue& q);
// Appends `item`; every cursor but slot `keep` (0: none kept) moves one node on.
// Ends the process with status 1 when no node can be allocated.
line_node* line_enqueue(line_queue& q, surf_line* item, int keep);
// Removes and returns the first item; a cursor on its node is cleared. Null (and
// active = 0) when the list is empty.
surf_line* line_dequeue(line_queue& q);
// cursor_count = count; cursor `slot` = tail.
void line_queue_mark(line_queue& q, int count, int slot);
// Releases every node; the list is left inactive and empty.
void line_queue_release(line_queue& q);
// Visits every item once, in order, by the rotating traversal; the list keeps its items and order.
template <typename Visit>
void line_queue_visit(line_queue& q, Visit&& visit) {
    if (q.active == 0) return;
    line_queue_mark(q, 1, 1);
    for (;;) {
        const bool last = q.head == q.cursor[1];
        surf_line* item = line_dequeue(q);
        if (!item) return;
        visit(*item);
        line_enqueue(q, item, 1);
        if (last) return;
    }
}
