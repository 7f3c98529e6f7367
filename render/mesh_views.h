// The three views of a model's mesh (wire frame, hidden-line view, covered surfaces),
// the contour lines and the zoomed wire frame. Read the model's projection and line
// table; write only the drawing surface. Nothing is drawn from an undefined mapping.
#pragma once

#include <cstdint>

#include "model/model.h"

// Passes of draw_cell_quads so far, and how many of them sorted their cells (the rest
// painted in the order kept from the pass before).
struct cell_pass_tally {
    int64_t passes = 0;
    int64_t sorted = 0;
};
extern cell_pass_tally cell_pass_counts;

// The grid lines (never the diagonals) in CLR_BLUE when the model is active, else
// CLR_DARKBLUE; a line with an end behind the eye is left out.
void draw_wire_frame(const scene_context& s, const model& m);
// Every cell as a quadrilateral, farthest first, filled with `fill` and outlined in
// `outline`: the common body of the hidden-line and the covered view. Clipped to the
// clip box when box_mode is 1. The buffers (keys, order, device points) are kept per
// model slot and reused while the grid's size holds; a pass whose keys, device points
// and drawable cells all come out as in the last pass paints in the kept order without
// sorting, unless that order relied on the surface painting some cells of equal keys
// alike in either order and it no longer does (its attributes changed). When the
// buffers cannot be had nothing is drawn.
void draw_cell_quads(const scene_context& s, const model& m, LONG outline, LONG fill);
// Cells filled black and outlined in CLR_BLUE.
void draw_hidden_line_view(const scene_context& s, const model& m);
// Cells filled in the model's colour and outlined in black.
void draw_covered_view(const scene_context& s, const model& m);
// The visual-boundary lines in CLR_WHITE, in list order; the list is left as it was.
void draw_contour_lines(const scene_context& s, model& m);
// The wire frame in the zoomed view of the screen zoom, magnified by the zoom_scale
// compute_zoom_scale left in the scene (nothing before it); lines touching points
// behind the eye are drawn too.
void draw_zoomed_wire_frame(const scene_context& s, const model& m);
