// The picture as a whole: clearing it, and one model with its box in the view its
// options choose. Reads the model; writes only the drawing surface and the box's
// division points.
#pragma once

#include "model/model.h"

// Black over the whole window, or over the clip box only when box_mode is 1.
void clear_picture(scene_context& s);

// Back of the box (solid faces win over the wire box), then the mesh (covered view,
// else hidden-line view, both for active models only; else the wire frame), then the
// front edges of the wire box.
void draw_model(scene_context& s, model& m);
