// The picture as a whole: clearing it, and one model with its box in the view its
// options choose. Reads the model; writes only the drawing surface and the box's
// division points.
#pragma once

#include "model/model.h"

// Black over the whole window, or over the clip box only when box_mode is 1.
void clear_picture(const scene_context& s);

// How a model's mesh is drawn: as its options choose, or one view whatever they say.
enum class mesh_style {
    as_chosen,  // covered, else hidden-line (both for active models only), else wire frame
    wire,       // the wire frame
    covered,    // covered surfaces for an active model, else the wire frame
};

// Back of the box (solid faces win over the wire box), then the mesh in `style`, then
// the front edges of the wire box.
void draw_model(const scene_context& s, model& m, mesh_style style = mesh_style::as_chosen);
