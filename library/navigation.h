// The actions behind the mouse modes: walking, focus shift, Mini VR steering,
// the telescope and the screen zoom. Each changes the observer, the models'
// placement or the device mapping, then redraws. Points are client pixels, y upwards.
#pragma once

#include "model/model.h"
#include "view/projection.h"

// Turns the observer toward the world point under device point p (observer_turn).
// False, nothing changed, when the device mapping is undefined (observer never confirmed).
bool turn_observer_towards(scene_context& sc, POINTL p, reprojection mode);
// One step along the viewing direction: +0.05 forward (button 1), -0.05 back (button 2).
void walk_step(scene_context& sc, float factor);
// The point under the pointer becomes the centre of the scene.
void shift_focus_to(scene_context& sc, LONG x, LONG y);
// Turns the walk towards the pointer (Mini VR, every eighth move).
void mini_vr_steer(scene_context& sc, LONG x, LONG y);
// Narrows (+0.05) or widens (-0.05) the viewing angle.
void telescope_step(scene_context& sc, float factor);
// Zooms the image cell of the first demo model under the point.
void screen_zoom_at(scene_context& sc, LONG x, LONG y);
