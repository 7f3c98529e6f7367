/*
 * The scale set here links image units to pixels, and the other functions read it from the scene.
 * A pass first sets it through compute_scale or use_device_mapping, then compute_zoom_scale may
 * derive the magnification from it, which image_to_zoom_device needs. A scale of 0 stands for no
 * mapping, and the point conversions then fail.
 */
#include "render/device_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>


// The smaller ratio lets the half-width fit both ways: centre (400, 300) and half_width 2 give 200
// and 150, so scale is 150.
device_mapping map_to_device(const scene_context& s, float half_width) {
    device_mapping m;
    if (!std::isfinite(half_width) || half_width <= 0) return m;
    const float a = s.centre_x / half_width;
    const float b = s.centre_y / half_width;
    const float scale = a < b ? a : b;
    if (std::isfinite(scale)) m.scale = scale;
    return m;
}

void use_device_mapping(scene_context& s, const device_mapping& m) { s.scale = m.scale; }

bool compute_scale(scene_context& s, float half_width) {
    use_device_mapping(s, map_to_device(s, half_width));
    // A window too small to have a centre maps with scale 0 and still counts as mapped.
    return std::isfinite(half_width) && half_width > 0 && std::isfinite(s.centre_x / half_width) &&
           std::isfinite(s.centre_y / half_width);
}

bool device_to_image(const scene_context& s, POINTL d, pdot& p) {
    if (s.scale == 0 || !std::isfinite(s.scale)) return false;
    p.img_x = static_cast<float>(d.x - s.centre_x) / s.scale;
    p.img_y = static_cast<float>(d.y - s.centre_y) / s.scale;
    return true;
}

// The current scale goes into the kept result, so it must be set before the first successful call.
// A 200 by 100 rectangle in an 800 by 600 window at scale 50 gives 200 and 300, hence 200.
void compute_zoom_scale(scene_context& s) {
    if (s.zoom_scale_ready != 0) return;
    const int width = std::abs(s.zoom_rect[0] - s.zoom_rect[1]);
    const int height = std::abs(s.zoom_rect[2] - s.zoom_rect[3]);
    // Returning before the ready flag is set lets a later call try again with a usable rectangle.
    if (width == 0 || height == 0) return;
    const float zx = s.window_cx * s.scale / static_cast<float>(width);
    const float zy = s.window_cy * s.scale / static_cast<float>(height);
    s.zoom_scale = zx < zy ? zx : zy;
    s.zoom_scale_ready = 1;
}

bool image_to_zoom_device(const scene_context& s, const pdot& p, POINTL& out) {
    if (s.scale == 0) return false;
    const float whole = whole_part(s.zoom_scale);
    // The rectangle's corners may come in either order, so the minimum finds the left side;
    // dividing by scale brings it to image units.
    const float left = std::min(s.zoom_rect[0], s.zoom_rect[1]) / s.scale;
    const float bottom = std::min(s.zoom_rect[2], s.zoom_rect[3]) / s.scale;
    return to_pixel_point(whole * (p.img_x - left), whole * (p.img_y - bottom), out);
}

// A box with left beyond right, or bottom beyond top, contains no point.
int16_t point_in_clip_box(const scene_context& s, POINTL d) {
    return s.clip_box[clip_left] <= d.x && d.x <= s.clip_box[clip_right] && s.clip_box[clip_bottom] <= d.y &&
                   d.y <= s.clip_box[clip_top]
               ? 1
               : 0;
}

bool image_bounds_to_device(const scene_context& s, const model& m, RECTL& r) {
    const body_proj& proj = first_proj(m);
    pdot low, high;
    low.img_x = proj.img_x_min;
    low.img_y = proj.img_y_min;
    high.img_x = proj.img_x_max;
    high.img_y = proj.img_y_max;
    POINTL a, b;
    if (!image_to_device(s, low, a) || !image_to_device(s, high, b)) return false;
    r = RECTL{a.x, a.y, b.x, b.y};
    return true;
}
