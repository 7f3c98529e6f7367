/*
 * Draws axes from points already projected, stored as origin and tip pairs at 2a and 2a + 1. Both
 * drawing functions take one stretch factor from axes_factor, apply it in image space and only
 * then map to device pixels. World axes are scaled about the image origin, body axes each from
 * their own origin. The colour and mixes are set before the checks, so they change even when
 * nothing is drawn.
 */
#include "render/axes.h"

#include <cmath>

#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/line_clip.h"

namespace {

constexpr const char* axis_letters[3] = {"x", "y", "z"};
// Tip slot of the third axis: 2 * 2 + 1.
constexpr int z_tip = 5;

pdot scaled(const pdot& p, float factor) {
    pdot q = p;
    q.img_x = p.img_x * factor;
    q.img_y = p.img_y * factor;
    return q;
}

void set_axes_attributes(const scene_context& s, LONG colour) {
    GpiSetColor(s.hps, colour);
    GpiSetBackMix(s.hps, BM_LEAVEALONE);
    GpiSetMix(s.hps, FM_OVERPAINT);
}

}  // namespace

bool axes_factor(const scene_context& s, float& factor) {
    const float tip_height = s.world_axes_proj[z_tip].img_y;
    if (tip_height == 0 || s.scale == 0) return false;
    // With window_cy 500, tip height 0.5 and scale 200 this is 100 / 0.5 / 200 = 1.
    const float f = float(s.window_cy / 5) / tip_height / s.scale;
    // A tiny tip height can overflow the quotient; the caller's factor is then left as it was.
    if (!std::isfinite(f)) return false;
    factor = f;
    return true;
}

void draw_world_axes(const scene_context& s) {
    set_axes_attributes(s, CLR_YELLOW);
    float factor = 0;
    if (!has_device_mapping(s) || !axes_factor(s, factor)) return;
    for (int a = 0; a < 3; ++a) {
        POINTL origin, tip;
        if (!image_to_device(s, scaled(s.world_axes_proj[2 * a], factor), origin) ||
            !image_to_device(s, scaled(s.world_axes_proj[2 * a + 1], factor), tip))
            continue;
        GpiSetCurrentPosition(s.hps, &origin);
        GpiLine(s.hps, &tip);
        GpiCharStringAt(s.hps, &tip, 1, axis_letters[a]);
    }
}

void draw_body_axes(const scene_context& s, const model& m) {
    set_axes_attributes(s, CLR_DARKGRAY);
    float factor = 0;
    if (!has_device_mapping(s) || !axes_factor(s, factor)) return;
    const body_proj& proj = first_proj(m);
    POINTL z_origin;
    bool z_origin_known = false;
    for (int a = 0; a < 3; ++a) {
        const pdot& o = proj.axes_proj[2 * a];
        const pdot& t = proj.axes_proj[2 * a + 1];
        pdot end = o;
        // Only the offset from the origin is stretched, so the origin stays put: from 2 to 3 with
        // factor 4 ends at 6.
        end.img_x = o.img_x + (t.img_x - o.img_x) * factor;
        end.img_y = o.img_y + (t.img_y - o.img_y) * factor;
        POINTL p1, p2;
        if (!image_to_device(s, o, p1) || !image_to_device(s, end, p2)) continue;
        int16_t visible = 1;
        if (s.box_mode == 1) rect_clip_line(s, p1, p2, visible);
        if (visible == 1) {
            GpiSetCurrentPosition(s.hps, &p1);
            GpiLine(s.hps, &p2);
            GpiCharStringAt(s.hps, &p2, 1, axis_letters[a]);
        }
        // Outside the visibility test, so the dotted line is drawn even when the z axis itself is
        // clipped away.
        if (a == 2) {
            z_origin = p1;
            z_origin_known = true;
        }
    }
    if (!z_origin_known) return;
    // The dotted line ties the body to the centre of the view.
    GpiSetColor(s.hps, CLR_DARKGRAY);
    GpiSetLineType(s.hps, LINETYPE_ALTERNATE);
    const POINTL centre{s.centre_x, s.centre_y};
    GpiSetCurrentPosition(s.hps, &centre);
    GpiLine(s.hps, &z_origin);
    // The line type stays set in the presentation space, so later lines would be dotted too
    // without this.
    GpiSetLineType(s.hps, LINETYPE_DEFAULT);
}
