/*
 * Checks the arguments of the drawing calls and turns each into a method call on the surface
 * behind the HPS; creating and destroying surfaces and querying the device go to the installed
 * window system instead. No state is kept here: what a setter changes is held by the surface. A
 * result of 1 from a setter or drawing call says that the arguments were accepted and the surface
 * was called, not that anything became visible.
 */
#include "platform/pm_gpi.h"

#include "platform/window_system.h"

// A null page becomes a 0 x 0 size, and the anchor block is not used.
HPS GpiCreatePS(HAB, HDC hdc, SIZEL* page, ULONG options) {
    return current_window_system().create_ps(hdc, page ? *page : SIZEL{}, options);
}

BOOL GpiDestroyPS(HPS hps) { return hps && current_window_system().destroy_ps(hps); }

BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* out) {
    return current_window_system().dev_query_caps(hdc, start, count, out);
}

BOOL GpiSetCurrentPosition(HPS hps, const POINTL* p) {
    if (!hps || !p) return 0;
    hps->set_current_position(*p);
    return 1;
}

BOOL GpiQueryCurrentPosition(HPS hps, POINTL* p) {
    // The caller's point is written only on success; after a 0 it still holds its old value.
    if (!hps || !p) return 0;
    *p = hps->current_position();
    return 1;
}

LONG GpiLine(HPS hps, const POINTL* p) {
    if (!hps || !p) return 0;
    hps->line(*p);
    return 1;
}

LONG GpiPolyLineDisjoint(HPS hps, LONG count, const POINTL* points) {
    // A count of 0 is accepted and still reaches the surface.
    if (!hps || !points || count < 0) return 0;
    hps->disjoint_lines(count, points);
    return 1;
}

// The two rounding sizes are ignored, so the surface never learns of them.
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG, LONG) {
    if (!hps || !corner) return 0;
    hps->box(control, *corner);
    return 1;
}

LONG GpiPolygons(HPS hps, ULONG count, const POLYGON* polygons, ULONG options, ULONG model) {
    if (!hps || !polygons) return 0;
    hps->polygons(count, polygons, options, model);
    return 1;
}

LONG draw_polygon_series(HPS hps, ULONG count, const POLYGON* polygons, ULONG options, ULONG model) {
    if (!hps || !polygons) return 0;
    hps->polygon_series(count, polygons, options, model);
    return 1;
}

LONG draw_mesh_cell_series(HPS hps, const mesh_cell_order& cells, ULONG options, ULONG model) {
    // The record is a reference and cannot be null, but the two arrays it points to can, so those
    // are tested.
    if (!hps || !cells.points || !cells.order) return 0;
    hps->mesh_cell_series(cells, options, model);
    return 1;
}

BOOL GpiSetColor(HPS hps, LONG colour) {
    if (!hps) return 0;
    hps->set_color(colour);
    return 1;
}

BOOL GpiSetBackColor(HPS hps, LONG colour) {
    if (!hps) return 0;
    hps->set_back_color(colour);
    return 1;
}

BOOL GpiSetBackMix(HPS hps, LONG mix) {
    if (!hps) return 0;
    hps->set_back_mix(mix);
    return 1;
}

BOOL GpiSetMix(HPS hps, LONG mix) {
    if (!hps) return 0;
    hps->set_mix(mix);
    return 1;
}

BOOL GpiSetLineType(HPS hps, LONG type) {
    if (!hps) return 0;
    hps->set_line_type(type);
    return 1;
}

BOOL GpiSetPattern(HPS hps, LONG pattern) {
    if (!hps) return 0;
    hps->set_pattern(pattern);
    return 1;
}

BOOL GpiSetAttrs(HPS hps, LONG primitive, ULONG mask, ULONG defaults, const AREABUNDLE* bundle) {
    // Any primitive but the area is refused before anything changes.
    if (!hps || primitive != PRIM_AREA) return 0;
    // Defaults go first so that the bundle wins: with ABB_SYMBOL in both masks the pattern becomes
    // PATSYM_DEFAULT and then usSymbol. A null bundle still allows this reset.
    if ((defaults & (ABB_SET | ABB_SYMBOL)) != 0) hps->set_pattern(PATSYM_DEFAULT);
    // This sets the area colour alone, through a different method from the one GpiSetColor uses.
    if (bundle && (mask & ABB_COLOR) != 0) hps->set_area_color(bundle->lColor);
    if (bundle && (mask & ABB_SYMBOL) != 0) hps->set_pattern(bundle->usSymbol);
    return 1;
}

LONG GpiCreateLogFont(HPS hps, const char*, LONG lcid, const FATTRS* attrs) {
    if (!hps || !attrs) return 0;
    // The surface's own result is returned here, not a fixed 1; the font name argument is dropped.
    return hps->create_log_font(lcid, *attrs);
}

BOOL GpiSetCharSet(HPS hps, LONG lcid) {
    if (!hps) return 0;
    hps->set_char_set(lcid);
    return 1;
}

BOOL GpiSetCharMode(HPS hps, LONG mode) {
    if (!hps) return 0;
    hps->set_char_mode(mode);
    return 1;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* box) {
    if (!hps || !box) return 0;
    hps->set_char_box(*box);
    return 1;
}

BOOL GpiQueryCharBox(HPS hps, SIZEF* box) {
    if (!hps || !box) return 0;
    *box = hps->query_char_box();
    return 1;
}

BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* angle) {
    if (!hps || !angle) return 0;
    hps->set_char_angle(*angle);
    return 1;
}

BOOL GpiSetCharShear(HPS hps, const POINTL* shear) {
    if (!hps || !shear) return 0;
    hps->set_char_shear(*shear);
    return 1;
}

LONG GpiCharStringAt(HPS hps, const POINTL* at, LONG count, const char* text) {
    if (!hps || !at || !text || count < 0) return 0;
    hps->char_string_at(*at, count, text);
    return 1;
}

BOOL GpiQueryTextBox(HPS hps, LONG length, const char* text, LONG count, POINTL* points) {
    // The surface is not told the size of the array, so the room for its five points must be
    // checked here: a count of 4 gives 0 and leaves `points` as it was, 5 or more goes through.
    if (!hps || !text || !points || count < TXTBOX_COUNT || length < 0) return 0;
    hps->query_text_box(length, text, points);
    return 1;
}

BOOL GpiErase(HPS hps) {
    if (!hps) return 0;
    hps->erase();
    return 1;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) {
    if (!hps || !rect) return 0;
    hps->fill_rect(*rect, colour);
    return 1;
}

LONG WinDrawText(HPS hps, LONG count, const char* text, const RECTL* rect, LONG foreground, LONG background,
                 ULONG flags) {
    if (!hps || !text || !rect) return 0;
    hps->draw_text(count, text, *rect, foreground, background, flags);
    // The result echoes the count and does not measure what was drawn: 12 gives 12. A negative
    // count is still passed to the surface but gives 0.
    return count < 0 ? 0 : count;
}
