// Mapping between image coordinates (world units in the screen plane) and device
// pixels of the client window, for the normal and the zoomed view. Computed once per
// drawing pass, before the first drawer; the drawers only read it. Writes only
// `scale`, `zoom_scale` and `zoom_scale_ready` of the scene; allocates nothing.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "platform/pm_types.h"
#include "render/pixel_convert.h"

// scale = min(centre_x, centre_y) / half_width, device pixels per image unit, where
// half_width is the image half-width the observer sees (view_half_width). Returns
// false and sets scale to 0 when half_width is zero, negative or non-finite: then
// nothing may be drawn from image points.
bool compute_scale(scene_context& s, float half_width);

// The device mapping of one drawing pass, as a value: what compute_scale would set.
struct device_mapping {
    float scale = 0;  // device pixels per image unit; 0 when undefined
};

// The mapping of scene s for image half-width half_width; reads the scene's centre and
// writes nothing. scale is 0 when half_width is zero, negative or non-finite.
device_mapping map_to_device(const scene_context& s, float half_width);

// Makes m the mapping the drawers of the coming pass read from s.
void use_device_mapping(scene_context& s, const device_mapping& m);

// True when the scene holds a defined mapping (a scale other than 0): the drawers draw
// nothing from image points without one.
inline bool has_device_mapping(const scene_context& s) { return s.scale != 0; }

// Device point of an image point: trunc(scale) * img + centre, truncated toward zero
// and saturated. False, `out` untouched, when the result is not a number.
inline bool image_to_device(const scene_context& s, const pdot& p, POINTL& out) {
    // Whole pixels per image unit only.
    const float whole = whole_part(s.scale);
    const float x = whole * p.img_x + static_cast<float>(s.centre_x);
    const float y = whole * p.img_y + static_cast<float>(s.centre_y);
    return to_pixel_point(x, y, out);
}

// Image coordinates of a device point, with the exact scale; writes only img_x and img_y.
// False, p untouched, when scale is 0 (no defined mapping).
bool device_to_image(const scene_context& s, POINTL d, pdot& p);

// Magnification of the screen zoom, computed from zoom_rect on the first call for the
// scene and kept afterwards (zoom_scale_ready). A zoom_rect of zero width or height computes nothing.
void compute_zoom_scale(scene_context& s);

// Device point in the zoomed view: the lower-left corner of zoom_rect lands on the
// window's origin, magnified by trunc(zoom_scale). False when undefined.
bool image_to_zoom_device(const scene_context& s, const pdot& p, POINTL& out);

// 1 when d lies in clip_box, borders included, else 0.
int16_t point_in_clip_box(const scene_context& s, POINTL d);

// The image extent of the model's projection in device pixels (left and bottom from the
// minima, right and top from the maxima). False, r untouched, when undefined.
bool image_bounds_to_device(const scene_context& s, const model& m, RECTL& r);
