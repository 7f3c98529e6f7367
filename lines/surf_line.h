// One line of a mesh's line table: a grid line or a cell diagonal, with its ends
// and the lines of the triangles on either side (its wings).
#pragma once

#include <cstdint>

struct pdot;

constexpr uint32_t line_kind_mask = 0x3;   // bits 0-1
constexpr uint32_t line_kind_grid = 0;
constexpr uint32_t line_kind_diagonal = 1;
constexpr uint32_t line_diagonal_shift = 2; // bits 2-4 of a diagonal
constexpr uint32_t diagonal_13 = 3;         // corner 1 to corner 3
constexpr uint32_t diagonal_24 = 4;         // corner 2 to corner 4

struct surf_line {
    uint32_t flags = 0;
    pdot* from = nullptr;
    pdot* to = nullptr;
    surf_line* wing1 = nullptr;
    surf_line* wing2 = nullptr;
    surf_line* wing3 = nullptr;
    surf_line* wing4 = nullptr;
};

inline uint32_t line_kind(const surf_line& l) { return l.flags & line_kind_mask; }
inline uint32_t line_diagonal(const surf_line& l) { return (l.flags >> line_diagonal_shift) & 0x7; }
