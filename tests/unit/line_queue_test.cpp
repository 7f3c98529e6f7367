/*
 * Checks a linked queue of line pointers and the numbered cursors that point at its nodes. Each
 * test initialises the queue, fills it from the fixture's items and compares addresses, so the
 * contents of the lines don't matter. A traversal takes items off and puts them back, which
 * replaces nodes; hence the checks that order, tail and cursors survive it. The list is read both
 * through the traversal and by following the links directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lines/line_queue.h"

namespace {

// The queue holds pointers to these items, which stay owned by the fixture. Release runs after
// every test, so each one must leave the queue in a state that can be released.
struct queue_fixture : ::testing::Test {
    line_queue q;
    surf_line items[4];
    void TearDown() override { line_queue_release(q); }

    std::vector<surf_line*> visit() {
        std::vector<surf_line*> seen;
        line_queue_visit(q, [&](surf_line& l) { seen.push_back(&l); });
        return seen;
    }
    // Follows the links from the head and changes nothing, unlike a traversal.
    std::vector<surf_line*> contents() const {
        std::vector<surf_line*> out;
        for (line_node* n = q.head; n; n = n->next) out.push_back(n->item);
        return out;
    }
};

TEST_F(queue_fixture, traversal_visits_items_in_order_and_leaves_the_list_as_it_was) {
    line_queue_init(q);
    for (int k = 0; k < 3; ++k) line_enqueue(q, &items[k], 0);
    const std::vector<surf_line*> expected{&items[0], &items[1], &items[2]};
    EXPECT_EQ(visit(), expected);
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(visit(), expected);  // and again: nothing was lost
    EXPECT_EQ(q.tail->next, nullptr);
}

TEST_F(queue_fixture, no_cursor_is_left_on_a_released_node) {
    line_queue_init(q);
    for (int k = 0; k < 3; ++k) line_enqueue(q, &items[k], 0);
    // Compares addresses only and never reads through a cursor, so a stale one is reported, not
    // followed. Null cursors pass.
    auto expect_cursors_in_the_list = [&](const char* after) {
        for (int slot = 1; slot <= 4; ++slot) {
            if (!q.cursor[slot]) continue;
            bool found = false;
            for (line_node* n = q.head; n; n = n->next) found = found || n == q.cursor[slot];
            EXPECT_TRUE(found) << "cursor " << slot << " after " << after;
        }
    };
    visit();
    expect_cursors_in_the_list("a traversal");
    // The enqueue after a traversal moves the cursors on; none may follow a freed node.
    line_enqueue(q, &items[3], 0);
    expect_cursors_in_the_list("an enqueue");
    const std::vector<surf_line*> expected{&items[0], &items[1], &items[2], &items[3]};
    EXPECT_EQ(visit(), expected);
    // With a cursor on the tail, the dequeues run up to its node. After the last one the list is
    // empty, so any cursor still set fails.
    line_queue_mark(q, 1, 1);
    while (line_dequeue(q)) expect_cursors_in_the_list("a dequeue");
}

TEST_F(queue_fixture, one_item_list_is_visited_once_and_kept) {
    line_queue_init(q);
    line_enqueue(q, &items[0], 0);
    EXPECT_EQ(visit(), std::vector<surf_line*>{&items[0]});
    EXPECT_EQ(contents(), std::vector<surf_line*>{&items[0]});
    EXPECT_EQ(q.cursor_count, -1);  // re-initialised when the dequeue emptied it
    EXPECT_EQ(q.active, 1);
}

TEST_F(queue_fixture, initialised_empty_list_yields_nothing_until_filled) {
    line_queue_init(q);
    // Visiting the empty queue deactivates it, yet the later enqueue must work without another
    // initialisation.
    EXPECT_TRUE(visit().empty());
    EXPECT_EQ(q.active, 0);
    EXPECT_TRUE(visit().empty());
    line_enqueue(q, &items[1], 0);
    EXPECT_EQ(visit(), std::vector<surf_line*>{&items[1]});
}

TEST_F(queue_fixture, dequeue_of_empty_list_returns_null_and_deactivates) {
    line_queue_init(q);
    line_enqueue(q, &items[0], 0);
    EXPECT_EQ(line_dequeue(q), &items[0]);
    EXPECT_EQ(line_dequeue(q), nullptr);
    EXPECT_EQ(q.active, 0);
    EXPECT_EQ(q.head, nullptr);
    EXPECT_EQ(q.tail, nullptr);
}

TEST_F(queue_fixture, enqueue_moves_every_cursor_but_the_kept_one) {
    line_queue_init(q);
    line_node* first = line_enqueue(q, &items[0], 0);
    line_node* second = line_enqueue(q, &items[1], 0);
    line_queue_mark(q, 2, 1);  // cursor 1 on the tail
    q.cursor[2] = first;       // cursor 2 on the head
    // Cursor 1 is kept on the second node, while cursor 2 steps from the first to the second. A
    // cursor moves one node per enqueue, not to the new tail: the next call takes both to the
    // third node, not the fourth.
    line_node* third = line_enqueue(q, &items[2], 1);
    EXPECT_EQ(q.cursor[1], second);
    EXPECT_EQ(q.cursor[2], second);
    line_enqueue(q, &items[3], 0);  // keep 0: both move on
    EXPECT_EQ(q.cursor[1], third);
    EXPECT_EQ(q.cursor[2], third);
}

TEST_F(queue_fixture, enqueue_without_cursors_moves_none) {
    line_queue_init(q);
    // Not a real node, so following it would read a line as a node. It stays in the slot until the
    // end, so the release must ignore unused slots too.
    line_node* sentinel = reinterpret_cast<line_node*>(&items[3]);
    q.cursor[1] = sentinel;  // a slot not in use must stay untouched
    line_enqueue(q, &items[0], 0);
    line_enqueue(q, &items[1], 0);
    EXPECT_EQ(q.cursor[1], sentinel);
}

}  // namespace
