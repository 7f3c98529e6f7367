// Cutting a depth-tested line to a rectangle of the picture, for the surfaces that draw
// such lines and for the box clipping of the lit view alike.
#pragma once

#include "platform/drawing_surface.h"

// Cuts a-b to its part inside x0 <= x < x1, y0 <= y < y1 (device pixels), the ends kept
// 1/1024 short of the far sides so that the pixel of an end stays inside; w follows
// along the line. False, leaving a and b as they were, when nothing of the line is
// inside or a coordinate is not finite.
bool clip_depth_line(double x0, double y0, double x1, double y1, depth_point& a, depth_point& b);
