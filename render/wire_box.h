// The bounding box of a model drawn in two halves around its mesh: the three faces
// turned away from the eye (wire or solid, with a 10 x 10 grid and optional labels),
// then the three edges through the corner nearest the eye. Writes only the faces'
// division points and the drawing surface.
#pragma once

#include "model/model.h"
#include "render/box_view.h"
#include "render/polygon_clip.h"

// The four device corners of face f (once round the face) into `polygon` (count 4), and
// the division points of its four rows into div_pts (image coordinates): rows 3 and 4
// with na intervals, rows 1 and 2 with nb. False when the face has no edges or a
// corner does not map; na and nb must be 1..19.
bool build_face_grid(const scene_context& s, model& m, int f, polygon_buffer& polygon, int na, int nb);

// Back faces as wire frames with their grids and, with num_labels, their labels.
void draw_wire_box_back(const scene_context& s, model& m);
// Back faces filled in CLR_CYAN and outlined, all three before any grid line or label.
void draw_solid_box_back(const scene_context& s, model& m);
// The three box edges that meet at the corner nearest the eye (each drawn twice).
void draw_box_front(const scene_context& s, model& m);
