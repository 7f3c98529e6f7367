// Moving the observer through the scene: walking along the viewing direction and
// turning toward a picked point. Both act by translating every model in use and
// reprojecting it; turning also re-aims the eye. Draws nothing.
#pragma once

#include "lines/vec3.h"
#include "model/model.h"
#include "view/projection.h"

// Moves every model in use (active or not) by f*(r + screen_dist) along the viewing
// direction, toward the eye for f > 0, and reprojects it with `mode`.
void observer_walk(float f, reprojection mode);

// The world point on the ray from the eye through the image point (img_x, img_y of pt)
// that lies r + screen_dist from the eye, as far as the world origin. False, `out`
// untouched, when the eye and the screen point coincide (no observer). The image origin
// gives the world origin exactly.
bool unproject_point(eye_angles e, const pdot& pt, vec3& out);

// Turns the eye toward the world point under the image point `picked` (img_x, img_y)
// and moves every model in use so that this point becomes the world origin, reprojecting
// it with `mode`; the world axes are set up again. At the image origin the eye keeps its
// angles and the models their points, bit for bit.
void observer_turn(const pdot& picked, reprojection mode);
