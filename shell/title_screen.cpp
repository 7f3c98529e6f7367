/*
 * Paints the welcome sequence straight into the scene's presentation space and sleeps between the
 * steps, so the calling thread is held for the whole time: 800 + 4000 + 8 * 280 = 7040 ms plus the
 * drawing. Colours, pattern, character box and shear carry over from one step to the next, and
 * later steps build on them. leave_title_state repeats the lasting attribute changes without
 * drawing, so a change to the attributes in one path has to be made in the other as well.
 */
#include "shell/title_screen.h"

#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"

namespace {

constexpr LONG label_font_id = 1;
constexpr ULONG first_pause_ms = 800;
constexpr ULONG text_pause_ms = 4000;
constexpr ULONG fade_pause_ms = 280;

struct client_rect {
    LONG left, bottom, right, top;
};

void set_area_colour(HPS ps, LONG colour) {
    AREABUNDLE bundle;
    bundle.lColor = colour;
    GpiSetAttrs(ps, PRIM_AREA, ABB_COLOR, ABB_SET, &bundle);
}

void fill_band(const client_rect& r, LONG y0, LONG y1) {
    POINTL corners[4] = {{r.left, y0}, {r.right, y0}, {r.right, y1}, {r.left, y1}};
    POLYGON band{4, corners};
    // GpiPolygons starts its first polygon at the current position, so that is moved to the first
    // corner; otherwise the old position would become an extra vertex.
    GpiSetCurrentPosition(scene.hps, &corners[0]);
    GpiPolygons(scene.hps, 1, &band, POLYGON_NOBOUNDARY, POLYGON_EXCL);
}

// Band n of sixteen, from the bottom; its edges truncate toward zero.
void fill_numbered_band(const client_rect& r, int n, LONG pattern) {
    // Adjoining bands compute their common edge by the same formula, so no gap opens when the
    // height is not a multiple of 16. With bottom 0 and height 600, h is 37.5: band 0 spans 0 to
    // 37, band 1 spans 37 to 75.
    const float h = static_cast<float>(r.top - r.bottom) / 16.0f;
    const LONG y0 = static_cast<LONG>(static_cast<float>(r.bottom) + static_cast<float>(n) * h);
    const LONG y1 = static_cast<LONG>(static_cast<float>(r.bottom) + static_cast<float>(n + 1) * h);
    GpiSetPattern(scene.hps, pattern);
    fill_band(r, y0, y1);
}

// Lower half: densest at the bottom; upper half: densest at the top.
void fill_lower_half(const client_rect& r) {
    // Relies on the eight dense patterns having consecutive values: band 0 gets DENSE1, band 7
    // DENSE8.
    for (int n = 0; n < 8; ++n) fill_numbered_band(r, n, PATSYM_DENSE1 + n);
}
void fill_upper_half(const client_rect& r) {
    // Counts the patterns back, from DENSE8 in band 8 to DENSE1 in band 15, mirroring the lower
    // half.
    for (int n = 0; n < 8; ++n) fill_numbered_band(r, 8 + n, PATSYM_DENSE8 - n);
}

void scale_char_box(HPS ps, LONG numerator, LONG denominator) {
    SIZEF box;
    GpiQueryCharBox(ps, &box);
    // Multiplying first keeps the fraction, and 64 bits hold the product of a FIXED value that
    // could overflow 32.
    box.cx = static_cast<FIXED>(static_cast<int64_t>(box.cx) * numerator / denominator);
    box.cy = static_cast<FIXED>(static_cast<int64_t>(box.cy) * numerator / denominator);
    GpiSetCharBox(ps, &box);
}

void draw_centred(const char* text, const RECTL& rect, LONG colour) {
    // DT_TEXTATTRS makes WinDrawText take its colours from the presentation space, so this call
    // decides the text colour, not the arguments below.
    GpiSetColor(scene.hps, colour);
    WinDrawText(scene.hps, -1, text, &rect, colour, CLR_BLACK, DT_CENTER | DT_VCENTER | DT_TEXTATTRS);
}

// The text in brown, then its red shadow in a rectangle narrowed on the right and
// raised at the top (a scale of the absolute coordinates).
void draw_with_shadow(const char* text, RECTL& rect) {
    draw_centred(text, rect, CLR_BROWN);
    // The caller's rectangle stays changed. A right edge of 800 becomes 784, a top of 525 becomes
    // 540.
    rect.xRight = rect.xRight * 98 / 100;
    rect.yTop = rect.yTop * 103 / 100;
    draw_centred(text, rect, CLR_RED);
}

void start_welcome_text(HPS ps) {
    GpiSetMix(ps, FM_OVERPAINT);
    // Mode 3 draws outline characters that follow the character box and shear set here.
    GpiSetCharMode(ps, CM_MODE3);
    scale_char_box(ps, 3, 1);
    // Leans the letters one unit to the right for every two upwards.
    const POINTL slant{1, 2};
    GpiSetCharShear(ps, &slant);
}

void end_with_upright_text(HPS ps) {
    const POINTL upright{0, 1};
    GpiSetCharShear(ps, &upright);
}

void draw_welcome_text(const client_rect& r) {
    const LONG height = r.top - r.bottom;
    start_welcome_text(scene.hps);

    // With bottom 0 and height 600 this text lies between 400 and 525, the name between 200 and
    // 400, the version between 85 and 200.
    RECTL rect{r.left, r.bottom + 2 * height / 3, r.right, r.top - height / 8};
    draw_with_shadow("Welcome to", rect);

    rect.yBottom = r.bottom + height / 3;
    rect.yTop = r.bottom + 2 * height / 3;
    // Each scale applies to the box left by the one before: 3, then 3 * 5/3 = 5, then 5 * 2/5 = 2
    // times the starting size.
    scale_char_box(scene.hps, 5, 3);
    draw_with_shadow("ORBALIND!", rect);

    scale_char_box(scene.hps, 2, 5);
    rect.yBottom = static_cast<LONG>(r.bottom + static_cast<double>(height) / 7.0);
    rect.yTop = static_cast<LONG>(r.bottom + static_cast<double>(height) / 3.0);
    // Undoes the narrowing that the two earlier shadows left in the rectangle.
    rect.xRight = r.right;
    draw_with_shadow("Version -1.0", rect);
}

void fade_to_black(const client_rect& r) {
    const LONG fade_colours[2] = {CLR_DARKBLUE, CLR_BLACK};
    for (LONG colour : fade_colours) {
        set_area_colour(scene.hps, colour);
        // Runs from the thinnest pattern to denser ones, four steps for each colour.
        for (LONG pattern = PATSYM_DENSE8; pattern >= PATSYM_DENSE5; --pattern) {
            GpiSetPattern(scene.hps, pattern);
            fill_band(r, r.bottom, r.top);
            DosSleep(fade_pause_ms);
        }
    }
    // The area colour is still black from the last round, so this solid fill covers what the
    // patterns left.
    GpiSetPattern(scene.hps, PATSYM_SOLID);
    fill_band(r, r.bottom, r.top);
}

}  // namespace

void title_animation() {
    // The first sequence leaves the label letters their box; a replay draws as the first
    // did and then gives the letters back the box it found, so they never grow.
    SIZEF found{};
    GpiQueryCharBox(scene.hps, &found);
    const bool replay = shell.title_shown != 0;
    // The box found on a replay is already twice the original, so half of it gives the first run's
    // starting size.
    if (replay) scale_char_box(scene.hps, 1, 2);
    RECTL window{};
    WinQueryWindowRect(scene.hwnd, &window);
    const client_rect r{window.xLeft, window.yBottom, window.xRight, window.yTop};
    GpiErase(scene.hps);
    GpiSetCharSet(scene.hps, label_font_id);

    set_area_colour(scene.hps, CLR_GREEN);
    fill_lower_half(r);
    set_area_colour(scene.hps, CLR_CYAN);
    fill_upper_half(r);
    DosSleep(first_pause_ms);

    // The area colour is still cyan, so the lower bands, green until now, are redrawn in cyan.
    fill_lower_half(r);
    fill_upper_half(r);
    draw_welcome_text(r);
    DosSleep(text_pause_ms);

    fade_to_black(r);
    end_with_upright_text(scene.hps);
    if (replay) GpiSetCharBox(scene.hps, &found);
}

void leave_title_state(HPS ps) {
    GpiSetCharSet(ps, label_font_id);
    start_welcome_text(ps);
    // The scales stay separate steps so that they truncate as in the sequence. Together with the 3
    // above they double the box, so a second call on the same space would double it again.
    scale_char_box(ps, 5, 3);
    scale_char_box(ps, 2, 5);
    GpiSetColor(ps, CLR_RED);
    set_area_colour(ps, CLR_BLACK);
    GpiSetPattern(ps, PATSYM_SOLID);
    end_with_upright_text(ps);
}
