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

// ---- Direct manipulation: the eye turned, the models moved by the pointer ----------

// Theta is kept inside this range, in degrees, so the eye never looks along the z axis.
constexpr float min_theta_degrees = 1.0f;
constexpr float max_theta_degrees = 179.0f;

// The eye's direction angles in degrees, as the Eye & Screen dialog shows them.
float eye_phi_degrees();
float eye_theta_degrees();
// Aims the eye at phi and theta (degrees; theta clamped to min..max) and redraws the
// scene as a confirmed Eye & Screen dialog does: world axes, every model reprojected.
void turn_eye_to(scene_context& sc, float phi_degrees, float theta_degrees);
// The observer's default values (those of the dialog's DEFAULT button), marked as set,
// and the scene redrawn.
void restore_default_observer(scene_context& sc);
// Moves the active models in the screen plane by the world distance that separates
// the two device points at the focus's depth, then redraws. False when nothing moved
// (no active model, or a point that does not map back into the world).
bool shift_active_models(scene_context& sc, POINTL from, POINTL to);
// Sets the viewing angle (radians) as the telescope does and redraws; a non-finite or
// non-positive angle, or one of a right angle or more, is refused with false.
bool set_view_angle(scene_context& sc, float angle);
