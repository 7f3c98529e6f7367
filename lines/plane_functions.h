// Small functions of the image plane and of directions: distance, segment
// intersection, direction angles, line ends and the grid position of a dot number.
// No state and no allocation.
#pragma once

#include <cstdint>

#include "model/model.h"

// Distance of two image points (img_x, img_y); differences as floats, root in double.
float plane_dist(const pdot& a, const pdot& b);
// Intersection of segment p-q with segment r-s (image points). Returns 1 when they
// cross strictly inside both (meeting at an end is 0). When the carrying lines are not
// parallel their meeting point is written to out.img_x/img_y even if the result is 0;
// for parallel or collinear segments 0 is returned and out is left unchanged.
int segment_intersect(const pdot& p, const pdot& q, const pdot& r, const pdot& s, pdot& out);
// The same for two lines of p's table given by their from/to ends; 0 when an end is missing.
int segment_intersect(const body_proj& p, const surf_line& s1, const surf_line& s2, pdot& out);
// Direction angles of (x, y, z): out.theta in [0, pi] from +z, out.phi in (0, 2pi]
// from +x towards +y (the +x axis gives 2pi). out.r is left alone. Values within 2e-6
// of an axis count as on it.
void direction_angles(float x, float y, float z, eye_angles& out);
// 1 when `line` ends at `p` (the same record), else 0.
int line_has_end(const box_edge& line, const pdot* p);
// Row i and column j of dot number k = (nv+1)*i + j + 1, k >= 1.
int32_t dot_row(int32_t k, const body& b);
int32_t dot_col(int32_t k, const body& b);
