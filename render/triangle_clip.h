// Lit triangles and depth-tested lines cut to the clip box, their w and colour
// following as the depth fill interpolates them. Geometry only: draws nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "model/model.h"
#include "platform/drawing_surface.h"

// A rectangle of device space (pixels, y upwards): x0 <= x <= x1, y0 <= y <= y1.
struct device_box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return !(x0 < x1) || !(y0 < y1); }
};

// The area of the clip box's pixels: columns clip_left to clip_right and rows
// clip_bottom to clip_top, both ends included; empty when the box is.
device_box clip_box_area(const scene_context& s);

// Appends to `out` the part inside `box` of each of the `count` triangles (3 corners
// each) in their order: a triangle wholly inside as it is, one across the edge as a fan
// of triangles, one outside or with a corner not in front of the eye not at all. A
// point made on an edge takes the same place from both triangles beside that edge.
void clip_triangles_to_box(const device_box& box, size_t count, const shaded_vertex* corners,
                           std::vector<shaded_vertex>& out);

// Cuts a-b to the part inside `box`, w following; false when nothing of it is inside
// or an end is not finite.
bool clip_depth_line_to_box(const device_box& box, depth_point& a, depth_point& b);
