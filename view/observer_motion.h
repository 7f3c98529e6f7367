// Moving the observer through the scene: walking along the viewing direction and
// turning toward a picked point. Both act by translating every model in use and
// reprojecting it; turning also re-aims the eye. Draws nothing.
#pragma once

#include "lines/vec3.h"
#include "model/model.h"

// Moves every model in use (active or not) by f*(r + screen_dist) along the viewing
// direction, toward the eye for f > 0, and reprojects it.
void observer_walk(float f);

// The world point on the ray from the eye through the image point (img_x, img_y of pt)
// that lies r + screen_dist from the eye, as far as the world origin. False, `out`
// untouched, when the eye and the screen point coincide (no observer).
bool unproject_point(eye_angles e, const pdot& pt, vec3& out);

// Turns the eye toward the world point under device point p and moves every model in
// use so that this point becomes the world origin; the world axes are set up again.
// Does nothing when the device mapping is undefined (observer never confirmed).
void observer_turn(scene_context& s, POINTL p);
