// Clipping of small convex device polygons (mesh cells, box faces) to the scene's clip
// box, in place and in fixed storage, and the fill step all filled surfaces share.
// Reads the clip box and box_mode; draws only through the drawing surface.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "platform/pm_types.h"

// Most points a clipped polygon can have: a quadrilateral cut by the box has at most
// four vertices inside, eight edge crossings and four box corners.
constexpr int polygon_capacity = 16;

// A polygon in device pixels with room for every clipping result; `count` of the
// `points` are used. Callers reuse one buffer across a drawing pass.
struct polygon_buffer {
    POINTL points[polygon_capacity];
    ULONG count = 0;
};

struct point_bounds {
    LONG x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// (a.x - b.x)(c.y - d.y) - (a.y - b.y)(c.x - d.x) in double: positive when the turn
// from b->a to d->c is counter-clockwise (y upwards).
double edge_cross(POINTL a, POINTL b, POINTL c, POINTL d);
// Turn at P1 from P0 to P2, or at P2 from P1 to P3 when that is 0; > 0 counter-clockwise,
// <= 0 is taken as clockwise. 0 for fewer than three points.
double polygon_orientation(const POINTL* p, ULONG n);
// Smallest and largest x and y of the n >= 1 points.
point_bounds polygon_bounds(const POINTL* p, ULONG n);
// 1 when p lies in or on the convex polygon (either orientation), else 0; 0 for a
// polygon of zero orientation.
int16_t point_in_convex_polygon(const POINTL* poly, ULONG n, POINTL p);
// 1 when p lies on the infinite line through c1 and c2 (exact integer test).
int16_t on_edge_line(POINTL c1, POINTL c2, POINTL p);

// Cuts the polygon to clip_box in place, keeping the orientation it came in. `visible`
// is 1 when something is to be filled (the result may still have 0 points when the
// polygon only overlaps the box's bounds), else 0. Returns 1 when the points changed.
// Never writes more than polygon_capacity points.
int16_t clip_polygon(const scene_context& s, polygon_buffer& polygon, int16_t& visible);

// Fills the polygon (outlined in the line colour) in the current area attributes,
// clipped first when box_mode is 1. The points may be rewritten by the clipping.
void fill_polygon(const scene_context& s, polygon_buffer& polygon);

// Polygons filled as fill_polygon fills them, gathered so that the surface fills many
// in one call. The current position ends as after the last one; anything still
// gathered is drawn by flush() or at the end of the scope.
class polygon_batch {
public:
    explicit polygon_batch(const scene_context& s) : s_(s) {}
    ~polygon_batch() { flush(); }
    polygon_batch(const polygon_batch&) = delete;
    polygon_batch& operator=(const polygon_batch&) = delete;

    // The points may be rewritten by the clipping.
    void add(polygon_buffer& polygon);
    void flush();

private:
    static constexpr int capacity = 128;  // polygons of up to polygon_capacity points
    const scene_context& s_;
    POLYGON list_[capacity];
    POINTL points_[capacity * polygon_capacity];
    int count_ = 0;
    int used_ = 0;  // of points_
};
