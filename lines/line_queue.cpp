/*
 * Keeps line references in a singly linked list that owns its nodes but not the items they point
 * to. Enqueuing appends at the tail and moves the cursors on, while dequeuing takes from the head.
 * Taking the last item makes the list inactive, so the next enqueue starts it afresh and earlier
 * marks are lost.
 */
#include "lines/line_queue.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
bool is_empty(const line_queue& q) { return !q.head || !q.tail; }

// A cursor never outlives its node: the next enqueue would follow it.
void forget_cursors_on(line_queue& q, const line_node* node) {
    for (line_node*& cursor : q.cursor)
        if (cursor == node) cursor = nullptr;
}
}  // namespace

void line_queue_release(line_queue& q) {
    line_node* node = q.head;
    while (node) {
        line_node* next = node->next;
        delete node;
        node = next;
    }
    q.head = q.tail = nullptr;
    for (line_node*& cursor : q.cursor) cursor = nullptr;
    q.active = 0;
    q.cursor_count = -1;
}

void line_queue_init(line_queue& q) {
    // Nodes left from an earlier construction are released rather than dropped.
    line_queue_release(q);
    q.active = 1;
}

line_node* line_enqueue(line_queue& q, surf_line* item, int keep) {
    if (q.active == 0) line_queue_init(q);
    line_node* node = new (std::nothrow) line_node{item, nullptr};
    if (!node) {
        std::printf("allocation error in 'line_enqueue'....\n");
        std::exit(1);
    }
    if (is_empty(q)) {
        q.head = q.tail = node;
        return node;
    }
    q.tail->next = node;
    q.tail = node;
    // The new node is already linked, so a cursor on the old tail lands on it. With a count of 2
    // and keep 1, only slot 2 moves.
    for (int k = 1; k <= q.cursor_count && k <= 4; ++k) {
        if (k != keep && q.cursor[k]) q.cursor[k] = q.cursor[k]->next;
    }
    return node;
}

surf_line* line_dequeue(line_queue& q) {
    if (is_empty(q)) {
        q.active = 0;
        return nullptr;
    }
    line_node* node = q.head;
    q.head = node->next;
    if (!q.head) {
        q.tail = nullptr;
        q.active = 0;
    }
    surf_line* item = node->item;
    forget_cursors_on(q, node);
    delete node;
    return item;
}

void line_queue_mark(line_queue& q, int count, int slot) {
    q.cursor_count = static_cast<int16_t>(count);
    // On an emptied list the tail is null, so the slot marks nothing; a slot outside 1 to 4 sets
    // the count alone.
    if (slot >= 1 && slot <= 4) q.cursor[slot] = q.tail;
}
