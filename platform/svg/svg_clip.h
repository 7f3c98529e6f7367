// Clipping of device figures to a rectangle in double precision, so that a vector
// picture never carries coordinates far beyond its page. Arithmetic only.
#pragma once

#include <vector>

struct svg_point {
    double x = 0, y = 0;
};

// A closed rectangle of device space, y upwards.
struct svg_bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(svg_point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Cuts the segment a-b to `r`. False when nothing of it lies inside; otherwise a and b are
// the clipped ends and t0 the fraction of the original segment cut from its start.
bool clip_segment(const svg_bounds& r, svg_point& a, svg_point& b, double& t0);

// The part of the closed polygon `in` inside `r` (the same orientation; edges along the
// rectangle's sides where it was cut). Empty when nothing is inside.
std::vector<svg_point> clip_polygon(const svg_bounds& r, const std::vector<svg_point>& in);
