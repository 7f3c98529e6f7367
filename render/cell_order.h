// The painter's order of a mesh's cells: farthest first, as index_sort orders their
// keys. Reads keys and device points; draws nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pm_types.h"

class drawing_surface;

// The cells of one drawing pass, 1-based by the dot where each starts (r = nv + 1
// dots per grid row): `key` holds the depth keys, `drawable` marks the cells to paint
// and `device` their corner points. `painter`, when given, is the surface that paints
// each cell as the outlined polygon of its four corners in a series (no clipping), and
// may say of two cells that their order cannot show.
struct cell_set {
    int32_t n_dots = 0;
    int32_t r = 0;
    const float* key = nullptr;
    const bool* drawable = nullptr;
    const POINTL* device = nullptr;
    const drawing_surface* painter = nullptr;
};

// Working storage of the sorts, kept by a caller that orders cells pass after pass so
// that passes after the first allocate nothing while the mesh's size holds.
struct order_scratch {
    std::vector<uint64_t> slots;   // radix sort: two tables of the drawable cells
    std::vector<int32_t> indexes;  // index_sort's table, 1-based
    // Cells of equal keys that share pixels, each pair one whose order the painter says
    // cannot show: the fast order stands only while it still says so.
    std::vector<std::pair<int32_t, int32_t>> alike;
};

// Which sort decided an order.
enum class order_source { radix, index_sort };

// Writes the drawable cells to `out` (room for n_dots), farthest first, and returns
// how many there are. Their keys are radix-sorted; cells of equal keys keep that
// sort's order only when no two of them can share a pixel, or the painter says of each
// pair of them that can that their order cannot show, so that the picture is the one
// index_sort's order paints. Otherwise, and for NaN keys, index_sort over all n_dots
// keys decides; `source`, when given, says which. Returns -1 when the working storage
// cannot be had.
int32_t painter_order(const cell_set& cells, int32_t* out, order_source* source = nullptr);
// The same, in the caller's working storage, which keeps the pairs that the order
// relies on the painter for (scratch.alike).
int32_t painter_order(const cell_set& cells, int32_t* out, order_scratch& scratch, order_source* source = nullptr);
// Whether an order that painter_order gave in `scratch` still paints index_sort's
// picture with the painter of `cells` as its attributes stand now: true unless it
// relied on pairs whose order this painter may now show. The cells must be those
// the order was made for.
bool order_still_paints_alike(const cell_set& cells, const order_scratch& scratch);

// The same order taken from index_sort over all n_dots keys, whatever the keys.
int32_t painter_order_by_index_sort(const cell_set& cells, int32_t* out);
int32_t painter_order_by_index_sort(const cell_set& cells, int32_t* out, order_scratch& scratch);
