/*
 * Clears the picture and paints one model back to front, later steps over earlier ones, so call
 * order decides what stays visible.
 */
#include "render/scene_drawing.h"

#include "platform/pm_gpi.h"
#include "render/mesh_views.h"
#include "render/wire_box.h"

void clear_picture(const scene_context& s) {
    GpiSetColor(s.hps, CLR_BLACK);
    if (s.box_mode == 1) {
        const POINTL from{s.clip_box[clip_left], s.clip_box[clip_bottom]};
        const POINTL to{s.clip_box[clip_right], s.clip_box[clip_top]};
        // GpiBox spans from the current position to `to`, so the position must be set first.
        GpiSetCurrentPosition(s.hps, &from);
        GpiBox(s.hps, DRO_OUTLINEFILL, &to, 0, 0);
    } else {
        const POINTL from{0, 0};
        const POINTL to{s.window_cx, s.window_cy};
        GpiSetCurrentPosition(s.hps, &from);
        GpiBox(s.hps, DRO_FILL, &to, 0, 0);
    }
}

void draw_model(const scene_context& s, model& m, mesh_style style) {
    if (m.solid_coord == 1)
        draw_solid_box_back(s, m);
    else if (m.wire_box == 1)
        draw_wire_box_back(s, m);

    // With mesh_style::wire both flags stay false; with cover_surf and hide_lines both 1, covered
    // is tested first and wins.
    const bool covered = style == mesh_style::covered || (style == mesh_style::as_chosen && m.cover_surf == 1);
    const bool hidden = style == mesh_style::as_chosen && m.hide_lines == 1;
    if (covered && m.active == 1)
        draw_covered_view(s, m);
    else if (hidden && m.active == 1)
        draw_hidden_line_view(s, m);
    else
        draw_wire_frame(s, m);

    // Independent of solid_coord: with both 1, the solid back faces still get these front edges.
    if (m.wire_box == 1) draw_box_front(s, m);
}
