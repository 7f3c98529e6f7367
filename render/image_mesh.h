// The dotted 2-D image mesh over a model's image grid, with its hit test, and the
// focus marker of the focus shift. Read the model's image grid; draw through the
// drawing surface only.
#pragma once

#include <cstdint>

#include "model/model.h"

// The grid_ny + 1 rows and grid_nx + 1 columns of the image grid, dotted, in
// CLR_PALEGRAY, over the current picture; the line type is solid again afterwards.
void draw_image_mesh(const scene_context& s, const model& m);

// inside = 1 when the image point (img_x, img_y of p) lies strictly inside some cell of
// the model's image grid (a point on a grid line is outside), else 0.
void point_in_image_mesh(const model& m, const pdot& p, int16_t& inside);

enum focus_marker_mode : int16_t { focus_marker_show = 0, focus_marker_cover = 1 };

// A dotted cross and circle of radius 12 pixels about device point (x, y): CLR_DARKGRAY
// to show it, CLR_BLACK to cover it (other modes keep the colour). Never clipped.
void draw_focus_marker(const scene_context& s, LONG x, LONG y, int16_t mode);
