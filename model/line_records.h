// The plain records of a mesh's lines, as the projection record holds them: one line of
// the line table with its ends and wings, and the nodes of a line queue. Records only;
// the line table and the queue operations live in lines/.
#pragma once

#include <cstdint>

struct pdot;

constexpr uint32_t line_kind_mask = 0x3;   // bits 0-1
constexpr uint32_t line_kind_grid = 0;
constexpr uint32_t line_kind_diagonal = 1;
constexpr uint32_t line_diagonal_shift = 2; // bits 2-4 of a diagonal
constexpr uint32_t diagonal_13 = 3;         // corner 1 to corner 3
constexpr uint32_t diagonal_24 = 4;         // corner 2 to corner 4

// One line of a mesh's line table: a grid line or a cell diagonal, with its ends
// and the lines of the triangles on either side (its wings). The ends are numbers of
// the projection record's pdots (1..n_dots) and the wings numbers of lines of the same
// table (1..n_lines); 0 stands for none. Numbers, not references, keep the record at
// 28 bytes (lines/body_lines.h gives the records they stand for).
struct surf_line {
    uint32_t flags = 0;
    int32_t from = 0;
    int32_t to = 0;
    int32_t wing1 = 0;
    int32_t wing2 = 0;
    int32_t wing3 = 0;
    int32_t wing4 = 0;
};

inline uint32_t line_kind(const surf_line& l) { return l.flags & line_kind_mask; }
inline uint32_t line_diagonal(const surf_line& l) { return (l.flags >> line_diagonal_shift) & 0x7; }

// A singly linked first-in first-out list of line references with up to four cursors.
// Nodes are owned by the list (lines/line_queue.h).
struct line_node {
    surf_line* item = nullptr;
    line_node* next = nullptr;
};

struct line_queue {
    int16_t active = 0;        // 1 while usable; 0 once line_dequeue found it empty
    int16_t cursor_count = -1; // cursors in use, slots 1..cursor_count; -1 when none
    line_node* cursor[5] = {}; // slots 1..4; slot 0 is unused
    line_node* head = nullptr;
    line_node* tail = nullptr;
};
