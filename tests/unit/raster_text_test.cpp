// Outline text on the raster surface: the label font, the character box, angle and
// shear, the text box, clipping, mixes and centred window text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/pm.h"
#include "platform/raster/raster_surface.h"

namespace {

// Draws text on small in-memory surfaces and judges the pixels by geometry instead of by stored
// pictures. A typical test calls prepare to select the font, sets further attributes, draws, and
// collects what differs from the black background with lit_pixel_centres. Where position matters,
// placed_box turns the answer of GpiQueryTextBox into a quadrilateral and distance_outside
// measures pixels against it. Attributes stay on the surface between calls, so a box query
// describes a drawing only if both run under the same settings. Coordinates grow to the right and
// upwards from the lower left corner.
constexpr uint32_t black = 0xFF000000;
// Pixels are 0xAARRGGBB and are compared whole, so the opaque alpha byte has to match too.
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t white = 0xFFFFFFFF;

FATTRS label_font() {
    FATTRS f;
    f.usRecordLength = 56;
    std::strcpy(f.szFacename, "Tms Rmn");
    f.usCodePage = 850;
    f.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    return f;
}

// A surface with the label font selected, white text and `box` pixel characters.
void prepare(raster_surface& s, int box = 16) {
    const FATTRS f = label_font();
    // The font is created under local id 1 first, because GpiSetCharSet then selects it by that
    // id.
    GpiCreateLogFont(&s, nullptr, 1, &f);
    GpiSetCharSet(&s, 1);
    // Mode 3 makes the character box, angle and shear act on the glyph outlines, which the tests
    // below depend on.
    GpiSetCharMode(&s, CM_MODE3);
    GpiSetColor(&s, CLR_WHITE);
    // Sizes are 16.16 fixed point: 16 pixels become 0x00100000. The whole part is a signed 16-bit
    // number, so box may be at most 32767.
    SIZEF b{MAKEFIXED(static_cast<SHORT>(box), 0), MAKEFIXED(static_cast<SHORT>(box), 0)};
    GpiSetCharBox(&s, &b);
}

struct point {
    double x, y;
};

std::vector<point> lit_pixel_centres(const raster_surface& s, uint32_t background = black) {
    std::vector<point> out;
    // Pixel (x, y) covers the square from x to x + 1 and y to y + 1, so its centre lies half a
    // pixel in. Any colour but the background counts as lit, which means black text on black would
    // go unseen.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != background) out.push_back({x + 0.5, y + 0.5});
    return out;
}

// Distance from p to the convex quadrilateral a b c d (in order round it); 0 inside.
double distance_outside(point p, const point (&q)[4]) {
    // The shoelace sum is twice the signed area; its sign tells whether the corners run
    // anticlockwise or clockwise. Multiplying by that sign makes the inner side of each edge
    // positive for either direction.
    double area = 0;
    for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    const double orientation = area >= 0 ? 1 : -1;
    double outside = 0;
    for (int i = 0; i < 4; ++i) {
        const point a = q[i], b = q[(i + 1) % 4];
        const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
        // A box with two equal corners has an edge without direction; skipping it avoids a
        // division by zero.
        if (length == 0) continue;
        const double signed_distance = orientation * (ex * (p.y - a.y) - ey * (p.x - a.x)) / length;
        // The edge that p lies furthest beyond decides. For a point 3 left of and 4 below the
        // lower left corner of an upright box, the result is 4.
        outside = std::max(outside, -signed_distance);
    }
    return outside;
}

// The text box of `text` placed at `at`, corners in order round the box.
void placed_box(HPS ps, POINTL at, const char* text, point (&q)[4], POINTL (&box)[5]) {
    GpiQueryTextBox(ps, static_cast<LONG>(std::strlen(text)), text, 5, box);
    // The query returns the corners in an order that does not run round the box; used directly,
    // the sides would cross. After this, q[0] to q[1] is the bottom edge and q[0] to q[3] the left
    // one, as the placement test expects.
    const int order[4] = {TXTBOX_BOTTOMLEFT, TXTBOX_BOTTOMRIGHT, TXTBOX_TOPRIGHT, TXTBOX_TOPLEFT};
    // Text box points are relative to the start of the string, so the drawing position is added.
    for (int i = 0; i < 4; ++i) q[i] = {double(at.x) + box[order[i]].x, double(at.y) + box[order[i]].y};
}

TEST(raster_text, tms_rmn_is_found_as_a_scalable_font) {
    raster_surface s(4, 4);
    const FATTRS f = label_font();
    // A match returns 2. Ids 0 and 255 cannot name a created font, and the same request under them
    // returns 0.
    EXPECT_EQ(GpiCreateLogFont(&s, nullptr, 1, &f), 2);
    EXPECT_EQ(GpiCreateLogFont(&s, nullptr, 0, &f), 0);
    EXPECT_EQ(GpiCreateLogFont(&s, nullptr, 255, &f), 0);
}

TEST(raster_text, char_box_starts_at_12_pixels_and_reads_back_as_set) {
    raster_surface s(4, 4);
    SIZEF box{};
    GpiQueryCharBox(&s, &box);
    EXPECT_EQ(box, (SIZEF{MAKEFIXED(12, 0), MAKEFIXED(12, 0)}));
    // The fractions are 0x8000 / 65536 = 0.5 and 0x1234 / 65536, about 0.07, and width and height
    // differ: rounding to whole pixels or keeping a single size would show up here.
    const SIZEF odd{MAKEFIXED(30, 0x8000), MAKEFIXED(7, 0x1234)};
    GpiSetCharBox(&s, &odd);
    GpiQueryCharBox(&s, &box);
    EXPECT_EQ(box, odd);
}

// Text boxes are rounded to whole pixels, hence the tolerance of 1.
TEST(raster_text, text_box_turns_with_the_angle_and_slants_with_the_shear) {
    raster_surface s(4, 4);
    prepare(s, 20);
    const char* text = "-0.62";
    POINTL upright[5];
    GpiQueryTextBox(&s, 5, text, 5, upright);
    const LONG width = upright[TXTBOX_CONCAT].x;
    EXPECT_GT(width, 20);
    // The concatenation point is where a following string would start. For upright text it lies on
    // the baseline, so y is 0 and x is the full advance, used as the reference width below.
    EXPECT_EQ(upright[TXTBOX_CONCAT].y, 0);
    EXPECT_EQ(upright[TXTBOX_TOPLEFT].x, 0);
    EXPECT_EQ(upright[TXTBOX_BOTTOMLEFT].x, 0);
    EXPECT_EQ(upright[TXTBOX_TOPRIGHT].x, width);
    EXPECT_GT(upright[TXTBOX_TOPLEFT].y, 10);
    // The bottom of the box may reach below the baseline, which is y = 0, but not end above it.
    EXPECT_LE(upright[TXTBOX_BOTTOMLEFT].y, 0);

    SIZEF twice{MAKEFIXED(40, 0), MAKEFIXED(40, 0)};
    GpiSetCharBox(&s, &twice);
    POINTL doubled[5];
    GpiQueryTextBox(&s, 5, text, 5, doubled);
    EXPECT_NEAR(doubled[TXTBOX_CONCAT].x, 2 * width, 1);
    EXPECT_NEAR(doubled[TXTBOX_TOPLEFT].y, 2 * upright[TXTBOX_TOPLEFT].y, 1);

    // The box has to go back to 20 pixels, because the expectations below compare with the upright
    // measurements.
    SIZEF original{MAKEFIXED(20, 0), MAKEFIXED(20, 0)};
    GpiSetCharBox(&s, &original);
    // The angle is a direction vector whose length does not matter: (0, 7) is a quarter turn
    // anticlockwise. It takes (x, y) to (-y, x), so the advance (width, 0) becomes (0, width) and
    // the top left corner (0, h) becomes (-h, 0).
    GRADIENTL up{0, 7};
    GpiSetCharAngle(&s, &up);
    POINTL turned[5];
    GpiQueryTextBox(&s, 5, text, 5, turned);
    EXPECT_NEAR(turned[TXTBOX_CONCAT].x, 0, 1);
    EXPECT_NEAR(turned[TXTBOX_CONCAT].y, width, 1);
    EXPECT_NEAR(turned[TXTBOX_TOPLEFT].x, -upright[TXTBOX_TOPLEFT].y, 1);

    // The zero vector puts the angle back to horizontal, so the shear is measured alone.
    GRADIENTL along{0, 0};
    GpiSetCharAngle(&s, &along);
    // Shear (1, 2) moves a point right by half its height above the baseline. Points at y = 0 stay
    // put, hence the exact comparison for the concatenation point, while a bottom corner below the
    // baseline moves left.
    POINTL slant{1, 2};
    GpiSetCharShear(&s, &slant);
    POINTL sheared[5];
    GpiQueryTextBox(&s, 5, text, 5, sheared);
    EXPECT_EQ(sheared[TXTBOX_CONCAT], upright[TXTBOX_CONCAT]);
    EXPECT_NEAR(sheared[TXTBOX_TOPLEFT].x, upright[TXTBOX_TOPLEFT].y / 2.0, 1);
    EXPECT_NEAR(sheared[TXTBOX_BOTTOMLEFT].x, upright[TXTBOX_BOTTOMLEFT].y / 2.0, 1);
}

// The angle is the direction of the baseline; the shear gives x units of slant for each y units of
// height, so (0, 1) is upright and (900, 500) leans 1.8 to the right per unit up.
struct placement_case {
    const char* name;
    GRADIENTL angle;
    POINTL shear;
};

// Lit pixels lie inside the text box (their centres within 1.5 px: half a pixel for the
// box's rounding, one for the pixel grid) and spread over most of it.
TEST(raster_text, rotated_and_sheared_text_lands_where_its_text_box_says) {
    const placement_case cases[] = {
        {"upright", {1, 0}, {0, 1}},
        {"turned 30 degrees", {866, 500}, {0, 1}},
        {"turned upwards", {0, 1}, {0, 1}},
        {"reversed", {-1, 0}, {0, 1}},
        {"slanted right", {1, 0}, {1, 2}},
        {"turned and slanted left", {-3, -4}, {-2, 3}},
        {"label-like steep shear", {5, -2}, {900, 500}},
    };
    const char* text = " -0.62 Hg";
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(160, 160);
        prepare(s, 14);
        GpiSetCharAngle(&s, &c.angle);
        GpiSetCharShear(&s, &c.shear);
        // The start is the middle of the surface, leaving 80 pixels of room whichever way the text
        // runs.
        const POINTL at{80, 80};
        GpiCharStringAt(&s, &at, static_cast<LONG>(std::strlen(text)), text);
        point q[4];
        POINTL box[5];
        placed_box(&s, at, text, q, box);
        const std::vector<point> lit = lit_pixel_centres(s);
        // Without enough ink the containment loop below would pass with little or nothing to
        // check.
        ASSERT_GT(lit.size(), 40u);
        for (const point& p : lit) ASSERT_LE(distance_outside(p, q), 1.5) << "pixel " << p.x << "," << p.y;

        // Spread along the baseline and across it, measured in the box's own axes.
        const point base{q[1].x - q[0].x, q[1].y - q[0].y}, up{q[3].x - q[0].x, q[3].y - q[0].y};
        const double base_length = std::hypot(base.x, base.y);
        // The cross product gives the height at right angles to the baseline, not the length of
        // the slanted side: base (10, 0) and up (3, 6) give 60 / 10 = 6, though the side is about
        // 6.7 long.
        const double height = std::fabs(base.x * up.y - base.y * up.x) / base_length;
        double along_min = 1e9, along_max = -1e9, across_min = 1e9, across_max = -1e9;
        for (const point& p : lit) {
            const double dx = p.x - q[0].x, dy = p.y - q[0].y;
            // The dot product is the position along the baseline and the cross product below it
            // the distance across, both in pixels from the bottom left corner. This makes one
            // check serve each angle.
            const double along = (dx * base.x + dy * base.y) / base_length;
            const double across = (base.x * dy - base.y * dx) / base_length;
            along_min = std::min(along_min, along);
            along_max = std::max(along_max, along);
            across_min = std::min(across_min, across);
            across_max = std::max(across_max, across);
        }
        // Containment alone would accept text squeezed into a corner of its box. The limit stays
        // below 1 because the box also covers space without ink, such as the leading blank.
        EXPECT_GT(along_max - along_min, 0.7 * base_length);
        EXPECT_GT(std::fabs(across_max - across_min), 0.7 * height);
    }
}

// The upright stroke of "l" leans one pixel right per two up with shear (1, 2); the
// centroids of its top and bottom rows are compared within 2 pixels.
TEST(raster_text, shear_slants_the_upright_strokes_to_the_right) {
    // The upright shear is the control: the same measurement must then find no lean.
    for (const POINTL shear : {POINTL{0, 1}, POINTL{1, 2}}) {
        SCOPED_TRACE(shear.x);
        raster_surface s(100, 100);
        prepare(s, 60);
        GpiSetCharShear(&s, &shear);
        const POINTL at{20, 20};
        GpiCharStringAt(&s, &at, 1, "l");
        const std::vector<point> lit = lit_pixel_centres(s);
        ASSERT_FALSE(lit.empty());
        double low = 1e9, high = -1e9;
        for (const point& p : lit) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        auto centre_x = [&](double y0, double y1) {
            double sum = 0;
            int n = 0;
            for (const point& p : lit)
                if (p.y >= y0 && p.y <= y1) sum += p.x, ++n;
            // n cannot be 0 for the two bands used here, since each includes the outermost lit row
            // it was derived from.
            return sum / n;
        };
        const double band = (high - low) / 4;
        const double lean = centre_x(high - band, high) - centre_x(low, low + band);
        // The middles of the two bands are one band less than the full height apart, and the
        // stroke leans half of that. A stroke 40 high has bands of 10, middles 30 apart and a lean
        // of 15.
        const double expected = shear.x == 0 ? 0 : 0.5 * (high - low - band);
        EXPECT_NEAR(lean, expected, 2.0);
    }
}

TEST(raster_text, text_outside_or_across_the_edges_is_clipped) {
    struct clip_case {
        const char* name;
        POINTL at;
        int box;
        GRADIENTL angle;
        POINTL shear;
        // With either, the case only has to complete, and no pixel is checked: on a surface of 40
        // by 30, characters of 32767 pixels may show a stroke or a gap.
        enum { some, none, either } lit;
    };
    // Positions of 2000000000 are close to the limit of a 32-bit LONG, 2147483647, so scaling them
    // in 32 bits would overflow. In the last case the text starts on the surface, yet the shear
    // throws anything above the baseline so far along it that no pixel is expected.
    const clip_case cases[] = {
        {"across the lower-left corner", {-6, -4}, 20, {1, 0}, {0, 1}, clip_case::some},
        {"far right and up", {2000000000, 2000000000}, 20, {1, 0}, {0, 1}, clip_case::none},
        {"far left, running away", {-2000000000, 10}, 20, {-1, 0}, {0, 1}, clip_case::none},
        {"largest box", {-3000, -100}, 32767, {1, 0}, {0, 1}, clip_case::either},
        {"extreme angle and shear", {10, 10}, 20, {2000000000, -2000000000}, {2000000000, 1}, clip_case::none},
    };
    for (const clip_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(40, 30);
        prepare(s, 12);
        // Replaces the box that prepare set. 32767 << 16 is 2147418112, the largest whole size
        // that fits in a positive 32-bit FIXED.
        SIZEF b{static_cast<FIXED>(c.box) << 16, static_cast<FIXED>(c.box) << 16};
        GpiSetCharBox(&s, &b);
        GpiSetCharAngle(&s, &c.angle);
        GpiSetCharShear(&s, &c.shear);
        GpiCharStringAt(&s, &c.at, 4, "W8g-");
        if (c.lit == clip_case::some) {
            EXPECT_FALSE(lit_pixel_centres(s).empty());
        }
        if (c.lit == clip_case::none) {
            EXPECT_TRUE(lit_pixel_centres(s).empty());
        }
    }
}

TEST(raster_text, inverted_text_drawn_twice_restores_the_picture) {
    raster_surface s(80, 40);
    prepare(s, 18);
    // Half blue and half black, so that inversion is tried on a picture with more than one colour.
    RECTL left{0, 0, 40, 40};
    WinFillRect(&s, &left, CLR_BLUE);
    // This is a copy, so later drawing does not change it.
    const std::vector<uint32_t> before = s.buffer();
    GpiSetMix(&s, FM_INVERT);
    const POINTL at{5, 12};
    GpiCharStringAt(&s, &at, 6, "Orbals");
    // Without this check, a call that drew nothing would also appear to restore the picture.
    EXPECT_NE(s.buffer(), before);
    // Inverting a pixel twice gives its old value, provided both calls touch the same pixels; the
    // start is passed again because the first call moved the current position.
    GpiCharStringAt(&s, &at, 6, "Orbals");
    EXPECT_EQ(s.buffer(), before);
}

// The window's surface outlives every scene: the font it selected must still be there
// and draw the same pixels after the program's scene reset.
TEST(raster_text, a_selected_font_draws_the_same_text_after_a_scene_reset) {
    raster_surface s(80, 40);
    prepare(s, 18);
    const POINTL at{5, 12};
    GpiCharStringAt(&s, &at, 6, "Orbals");
    const std::vector<uint32_t> first = s.buffer();
    // Two blank pictures would compare equal, so the first one must contain text.
    ASSERT_FALSE(lit_pixel_centres(s).empty());

    reset_scene_state();
    RECTL all{0, 0, 80, 40};
    WinFillRect(&s, &all, CLR_BLACK);
    // Font, box and colour are deliberately not set again after the reset: they have to come from
    // the surface itself.
    GpiCharStringAt(&s, &at, 6, "Orbals");
    // Whole buffers are compared, so the black fill must also reproduce the untouched background
    // of a new surface exactly, alpha included.
    EXPECT_EQ(s.buffer(), first);
}

// Inside the text box shrunk by 1.5 px no red pixel survives when the background is
// overpainted; with leave-alone the background shows between the characters.
TEST(raster_text, back_mix_overpaint_paints_the_text_box_in_the_back_colour) {
    for (LONG back_mix : {BM_OVERPAINT, BM_LEAVEALONE}) {
        SCOPED_TRACE(back_mix);
        raster_surface s(120, 60);
        prepare(s, 20);
        RECTL all{0, 0, 120, 60};
        WinFillRect(&s, &all, CLR_RED);
        GpiSetBackColor(&s, CLR_BLACK);
        GpiSetBackMix(&s, back_mix);
        GRADIENTL turned{4, 1};
        GpiSetCharAngle(&s, &turned);
        const POINTL at{10, 15};
        // The trailing blank has no ink but belongs to the text box, so overpainting has to cover
        // its cell as well.
        GpiCharStringAt(&s, &at, 5, "1.04 ");
        point q[4];
        POINTL box[5];
        placed_box(&s, at, "1.04 ", q, box);
        int red_inside = 0, black_inside = 0;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const point c{x + 0.5, y + 0.5};
                // distance_outside gives 0 for any point within the box, so it cannot tell how
                // deep the point lies; the loop measures the distance to each edge line and drops
                // pixels within 1.5 of one.
                bool deep = distance_outside(c, q) == 0;
                for (int i = 0; i < 4 && deep; ++i) {
                    const point a = q[i], b = q[(i + 1) % 4];
                    const double d = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) /
                                     std::hypot(b.x - a.x, b.y - a.y);
                    deep = d > 1.5;
                }
                if (!deep) continue;
                // The characters are white and so enter neither count; what is compared is the
                // paint between them.
                red_inside += s.pixel(x, y) == red;
                black_inside += s.pixel(x, y) == black;
            }
        }
        if (back_mix == BM_OVERPAINT) {
            EXPECT_EQ(red_inside, 0);
            // The minimum counts show that enough pixels were examined; a tiny or misplaced box
            // would otherwise give zero red without proving anything.
            EXPECT_GT(black_inside, 100);
        } else {
            EXPECT_GT(red_inside, 100);
            EXPECT_EQ(black_inside, 0);
        }
    }
}

TEST(raster_text, string_moves_the_current_position_to_its_concatenation_point) {
    raster_surface s(10, 10);
    prepare(s, 16);
    // Direction (3, 4) has length 5, so the advance splits into 0.6 of the width in x and 0.8 in
    // y; both coordinates are put to the test.
    GRADIENTL turned{3, 4};
    GpiSetCharAngle(&s, &turned);
    POINTL box[5];
    GpiQueryTextBox(&s, 3, "1.5", 5, box);
    // The string starts left of the surface: the current position must advance by the full width
    // even where pixels are clipped.
    const POINTL at{-7, 3};
    GpiCharStringAt(&s, &at, 3, "1.5");
    POINTL now{};
    GpiQueryCurrentPosition(&s, &now);
    EXPECT_NEAR(now.x, at.x + box[TXTBOX_CONCAT].x, 1);
    EXPECT_NEAR(now.y, at.y + box[TXTBOX_CONCAT].y, 1);
}

// Centred both ways: the ink's horizontal middle within 2 px of the rectangle's (side
// bearings; 4 px when slanted, as the slanted box reaches further than the ink), its
// vertical middle within a quarter of the em (the box reserves room for descenders the
// word does not have).
TEST(raster_text, window_text_is_centred_in_its_rectangle_and_clipped_to_it) {
    struct centre_case {
        const char* name;
        ULONG flags;
        POINTL shear;
        uint32_t expected_colour;
        double tolerance;
    };
    // The surface colour is red while the call passes white. With DT_TEXTATTRS the surface colour
    // wins, without it the colour in the call does.
    const centre_case cases[] = {
        {"current attributes", DT_CENTER | DT_VCENTER | DT_TEXTATTRS, {0, 1}, red, 2},
        {"current attributes, slanted", DT_CENTER | DT_VCENTER | DT_TEXTATTRS, {1, 2}, red, 4},
        {"given foreground", DT_CENTER | DT_VCENTER, {0, 1}, white, 2},
    };
    for (const centre_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(200, 100);
        prepare(s, 24);
        GpiSetColor(&s, CLR_RED);
        GpiSetCharShear(&s, &c.shear);
        // The middle of this rectangle is ((20 + 180) / 2, (30 + 90) / 2) = (100, 60), the values
        // compared below.
        RECTL r{20, 30, 180, 90};
        // A length of -1 means that the string ends at its terminating zero.
        WinDrawText(&s, -1, "Welcome", &r, CLR_WHITE, CLR_BLACK, c.flags);
        const std::vector<point> lit = lit_pixel_centres(s);
        ASSERT_FALSE(lit.empty());
        double x_min = 1e9, x_max = -1e9, y_min = 1e9, y_max = -1e9;
        for (const point& p : lit) {
            // Casting the centre back to int drops the half and gives the pixel's own index.
            EXPECT_EQ(s.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), c.expected_colour);
            x_min = std::min(x_min, p.x);
            x_max = std::max(x_max, p.x);
            y_min = std::min(y_min, p.y);
            y_max = std::max(y_max, p.y);
        }
        EXPECT_NEAR((x_min + x_max) / 2, 100, c.tolerance);
        EXPECT_NEAR((y_min + y_max) / 2, 60, 6);
    }

    raster_surface s(200, 100);
    prepare(s, 40);
    // Nine characters with a 40 pixel box cannot fit into 40 by 20 pixels, so the text overflows
    // and has to be cut.
    RECTL narrow{60, 40, 100, 60};
    WinDrawText(&s, -1, "ORBALIND!", &narrow, CLR_WHITE, CLR_BLACK, DT_CENTER | DT_VCENTER | DT_TEXTATTRS);
    const std::vector<point> lit = lit_pixel_centres(s);
    EXPECT_FALSE(lit.empty());
    for (const point& p : lit) {
        EXPECT_GE(p.x, 60);
        // The right and top edges are exclusive: the last column allowed is 99, with its centre at
        // 99.5.
        EXPECT_LT(p.x, 100);
        EXPECT_GE(p.y, 40);
        EXPECT_LT(p.y, 60);
    }
}

}  // namespace
