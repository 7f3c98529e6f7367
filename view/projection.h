// Perspective projection of bodies, segments and the bounding wire box; the image
// grid; the index heap sort of the painter's keys; the reprojection of a model.
// Writes pdots, image extents, axes_proj and the box; never the line table.
#pragma once

#include <cstdint>

#include "model/model.h"

// The fixed image rotation, -pi/2 as the nearest float.
constexpr float image_rotation = -1.5707964f;

// Projects both ends of `seg` (world) onto the screen plane at distance d: writes
// img_x, img_y of *out0 (origin) and *out1 (tip); flags and depth stay as they were.
void project_segment(eye_angles e, float d, const axis_segment& seg, pdot* out0, pdot* out1);
// Projects every dot into the pdot of the same number (depth, behind_eye, image
// point), stores the image extent, and projects the body axes into p.axes_proj.
// The screen distance is read through b.view. Dots on the eye's side of the screen
// plane are behind_eye; one in the eye's own plane also gets a finite image point.
void project_body(eye_angles e, body& b, body_proj& p);
// Corners of the bounding wire box from the body's bounds, 4 % beyond them on each side.
void compute_wire_box(model& m);
// compute_wire_box, the face edge references into box_pcorners, then project_wire_box.
void setup_wire_box(model& m);
// Projects the 24 face edges into box_pcorners with the current observer.
void project_wire_box(model& m);
// The grid_nx x grid_ny image grid over the image extent widened by 2 % on each side.
void setup_image_grid(body_proj& p);
// Heap sort of an index table, ascending by key. Both arrays are 1-based: `key` and
// `order` point to n + 1 elements and element 0 is not used. Fills order[1..n] with
// 1..n sorted by key[order[k]]; equal keys come in the order this heap sort leaves
// them. Needs no other storage. n <= 0 does nothing.
void index_sort(int32_t n, const float* key, int32_t* order);
// A key's rank: for keys that are not NaN, unsigned order is the keys' order, -0 equal
// to +0. NaN has a rank that means nothing.
uint32_t key_rank(float key);
// Applies the pending translation, rotation and scaling (clearing their bits),
// projects again and refreshes the wire box (a full reprojection only) and the image
// grid. Allocates nothing.
void reproject_model(model& m, reprojection mode);
