// The painter's order of a mesh's cells: farthest first, as index_sort orders their
// keys. Reads keys and device points; draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pm_types.h"

// The cells of one drawing pass, 1-based by the dot where each starts (r = nv + 1
// dots per grid row): `key` holds the depth keys, `drawable` marks the cells to paint
// and `device` their corner points.
struct cell_set {
    int32_t n_dots = 0;
    int32_t r = 0;
    const float* key = nullptr;
    const bool* drawable = nullptr;
    const POINTL* device = nullptr;
};

// Working storage of the sorts, kept by a caller that orders cells pass after pass so
// that passes after the first allocate nothing while the mesh's size holds.
struct order_scratch {
    std::vector<uint64_t> slots;   // radix sort: two tables of the drawable cells
    std::vector<int32_t> indexes;  // index_sort's table, 1-based
};

// Which sort decided an order.
enum class order_source { radix, index_sort };

// Writes the drawable cells to `out` (room for n_dots), farthest first, and returns
// how many there are. Their keys are radix-sorted; cells of equal keys keep that
// sort's order only when no two of them can share a pixel, so that the picture is the
// one index_sort's order paints. Otherwise, and for NaN keys, index_sort over all
// n_dots keys decides; `source`, when given, says which. Returns -1 when the working
// storage cannot be had.
int32_t painter_order(const cell_set& cells, int32_t* out, order_source* source = nullptr);
// The same, in the caller's working storage.
int32_t painter_order(const cell_set& cells, int32_t* out, order_scratch& scratch, order_source* source = nullptr);

// The same order taken from index_sort over all n_dots keys, whatever the keys.
int32_t painter_order_by_index_sort(const cell_set& cells, int32_t* out);
int32_t painter_order_by_index_sort(const cell_set& cells, int32_t* out, order_scratch& scratch);
