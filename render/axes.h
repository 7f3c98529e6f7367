// The world axes and the body axes of a model, scaled so that the projected world z
// axis spans a fifth of the window height. Reads the projected axes; writes nothing
// but the drawing surface's attributes.
#pragma once

#include "model/model.h"

// (window_cy / 5) / (img_y of the world z tip) / scale, the scale of the pass. False when
// it is undefined: the eye looks along the z axis (z tip at image height 0) or the
// mapping is undefined.
bool axes_factor(const scene_context& s, float& factor);

// The three world axes in CLR_YELLOW, never clipped, each with its letter at the tip.
// Draws nothing when the mapping or the axes factor is undefined.
void draw_world_axes(const scene_context& s);

// The body axes of the model in CLR_DARKGRAY (clipped to the clip box when box_mode is
// 1, the letter at the clipped tip), then a dotted line from the window centre to the
// z axis origin. Draws nothing when the mapping or the axes factor is undefined.
void draw_body_axes(const scene_context& s, const model& m);
