// Numeric coordinate labels along one back face of a model's bounding box: turned to
// run along the face's grid lines and sheared into the face's plane. Reads the face's
// division points; leaves the text attributes as the box drawers expect them.
#pragma once

#include "model/model.h"
#include "platform/pm_types.h"
#include "render/box_view.h"

// The character shear that makes upright strokes run along the labelled edge: u = a - b
// (the grid line), w = c - d (the edge), image coordinates; shear = (500c/sqrt(1-c^2), 500)
// with c the cosine between them. False, `shear` untouched, when the face is seen
// edge-on (a zero-length line or edge, or line and edge parallel).
bool label_shear(const pdot& a, const pdot& b, const pdot& c, const pdot& d, POINTL& shear);

// Labels of slot s (0, 1, 2) of `view` on the face view.back_faces[s]: label_count + 1
// grid lines, a " %7.2f" label on every second one, from label_from to label_to. In
// CLR_PALEGRAY at 5/6 of the character box; afterwards the box is restored, the colour
// is CLR_DARKGRAY, the angle (0, 0) and the shear (0, 1). A grid line seen as a point,
// or on an edge-on face, gets no label; with box_mode 1 neither does one that would
// reach outside the clip box.
void draw_coordinate_labels(const scene_context& sc, int s, const model& m, const box_view& view);
