// The observer: defaults and conversions of the Eye & Screen values, the derived
// viewing direction and image axes, and the world axes with their projection.
// Writes `eye`, `view_angle`, `view_half_width` and `view_state`; no model is touched.
#pragma once

#include "lines/vec3.h"
#include "model/model.h"

// The program's pi, as the observer and transformation dialogs use it.
constexpr double orbalind_pi = 3.141592654;
// Distance from the eye to the screen plane; never changes.
constexpr float eye_screen_distance = 5.0f;

// Defaults of the Eye & Screen dialog, in dialog units.
constexpr float default_view_angle_degrees = 20.0f;
constexpr float default_phi_degrees = 30.0f;
constexpr float default_theta_degrees = 70.0f;
constexpr float default_screen_dist = 150.0f;

// Degrees entered in a dialog as radians: pi * degrees / 180 in double, stored as float.
float degrees_to_radians(float degrees);

// Stores the observer from dialog values: angles in degrees, distance in world units.
// r = 5; each angle = pi*deg/180 in double, stored as float; view_half_width =
// r*tan(stored view_angle). Does not run setup_world_axes.
void set_observer(float angle_degrees, float phi_degrees, float theta_degrees, float screen_dist);
// set_observer with the defaults (20, 30, 70, 150).
void set_default_observer();
// Recomputes view_half_width = r*tan(view_angle) after view_angle changed (telescope).
void update_view_half_width();

// Unit vector n from the world origin towards the eye, as floats.
vec3 eye_direction(eye_angles e);
// Image axes before the image rotation: e1 = (cos phi cos theta, sin phi cos theta,
// -sin theta), e2 = (-sin phi, cos phi, 0), as floats.
vec3 image_axis_e1(eye_angles e);
vec3 image_axis_e2(eye_angles e);
// Eye position (r + d)*n in world coordinates, d the screen distance.
vec3 eye_position(eye_angles e, float screen_dist);

// Sets the unit world axes in view_state and projects them with the current observer
// into scene.world_axes_proj (origin and tip of x, then y, then z; img_x, img_y only).
void setup_world_axes();
