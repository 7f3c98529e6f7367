// The SVG drawing surface: its documents rasterised by an independent SVG renderer
// (rsvg-convert) against the raster surface's pixels, the coordinates it writes for
// figures far off the page, what a full-page fill forgets, and where text lands.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/raster/outline_font.h"
#include "platform/raster/raster_surface.h"
#include "platform/svg/svg_surface.h"
#include "gpi_steps.h"

namespace {

using draw_fn = std::function<void(HPS)>;


// One polygon through `points`, the first being the current position.
void polygon(HPS ps, std::vector<POINTL> points, ULONG options) {
    move_to(ps, points[0].x, points[0].y);
    // The count leaves out the first point, which is already the current position, so `points`
    // must not be empty. A vector of four points gives a polygon of three more vertices. The
    // vector is taken by value because POLYGON wants a pointer it may write through.
    POLYGON p{static_cast<ULONG>(points.size() - 1), points.data() + 1};
    GpiPolygons(ps, 1, &p, options, POLYGON_EXCL);
}

// The surface itself serves as the HPS, so the same draw_fn can be run here and in raster_of and
// the two results compared.
std::string svg_of(int w, int h, const draw_fn& draw) {
    svg_surface s(w, h);
    draw(&s);
    return s.document();
}

std::vector<uint32_t> raster_of(int w, int h, const draw_fn& draw) {
    raster_surface s(w, h);
    draw(&s);
    return s.buffer();
}

// The document drawn by rsvg-convert, as 0xFFRRGGBB pixels top row first; empty on failure.
std::vector<uint32_t> rasterise(const std::string& document, const std::string& name) {
    // `name` picks the files, so two pictures compared in one test need different names. Both
    // files stay in the output folder after the run, where a failed comparison can be looked at.
    const std::filesystem::path folder = std::filesystem::path(ORBALIND_TEST_OUTPUT) / "svg_surface";
    std::filesystem::create_directories(folder);
    const std::string svg = (folder / (name + ".svg")).string(), png = (folder / (name + ".png")).string();
    // The unnamed stream is closed at the end of this statement, so the whole document is on disk
    // before the converter starts.
    std::ofstream(svg) << document;
    const std::string command = "rsvg-convert -o '" + png + "' '" + svg + "'";
    // A converter that is not installed also gives a non-zero status. ADD_FAILURE marks the test
    // as failed but does not leave it, so callers still have to cope with the empty result.
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "rsvg-convert failed: " << command;
        return {};
    }
    png_image image{};
    // libpng's simplified reader wants a zeroed structure with its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
    // The header has been read by now, so setting the format here asks libpng to convert whatever
    // the file holds. It has to come before the final read, which fills one 32-bit word per pixel.
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // A row stride of 0 means rows packed without gaps, as the vector is sized for.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

// Largest difference of one colour channel between two pictures of the same size.
int largest_channel_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // 256 is one more than two channels can differ by, so pictures of different sizes fail every
    // tolerance. Two empty pictures give 0, which is why callers check the size or emptiness
    // first. The shifts 0, 8 and 16 leave the alpha byte out.
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return worst;
}

// Figures whose every edge lies on pixel edges or pixel centres, so that an
// anti-aliasing renderer covers each pixel fully or not at all.
void aligned_figures(HPS ps) {
    // Attributes stay set from one figure to the next, so the order of these calls is part of the
    // picture.
    GpiSetColor(ps, CLR_BLUE);
    box(ps, DRO_FILL, 1, 1, 6, 4);
    GpiSetColor(ps, CLR_RED);
    box(ps, DRO_OUTLINE, 8, 1, 13, 5);
    GpiSetColor(ps, CLR_GREEN);
    // GpiSetColor sets the colour of areas along with that of lines, so the area colour has to be
    // set after it for a fill that differs from its outline. The mask names the colour alone, so
    // no other field of the bundle is used.
    AREABUNDLE area;
    area.lColor = CLR_YELLOW;
    GpiSetAttrs(ps, PRIM_AREA, ABB_COLOR, 0, &area);
    box(ps, DRO_OUTLINEFILL, 15, 1, 22, 6);
    GpiSetColor(ps, CLR_WHITE);
    line(ps, 1, 8, 10, 8);
    // Continues from the end of the line before, (10, 8), and so depends on the current position
    // that line left.
    POINTL up{10, 14};
    GpiLine(ps, &up);
    GpiSetLineType(ps, LINETYPE_ALTERNATE);
    line(ps, 12, 16, 22, 16);
    line(ps, 23, 1, 23, 14);
    GpiSetLineType(ps, LINETYPE_DEFAULT);
    GpiSetColor(ps, CLR_CYAN);
    // The start is listed again as the last vertex here, while the bounded polygon further down
    // leaves its last edge to be closed for it; both forms have to give a closed figure.
    polygon(ps, {{12, 8}, {18, 8}, {18, 13}, {12, 13}, {12, 8}}, POLYGON_NOBOUNDARY);
    GpiSetColor(ps, CLR_DARKBLUE);
    area.lColor = CLR_PINK;
    GpiSetAttrs(ps, PRIM_AREA, ABB_COLOR, 0, &area);
    polygon(ps, {{1, 10}, {7, 10}, {7, 15}, {1, 15}}, POLYGON_BOUNDARY);
    GpiSetColor(ps, CLR_BROWN);
    // The first patterned box leaves the gaps of the pattern as they were. The second is drawn
    // after the background mix is set to overpaint, so its gaps are painted dark gray.
    GpiSetPattern(ps, PATSYM_DENSE4);
    box(ps, DRO_FILL, 25, 1, 34, 9);
    GpiSetBackColor(ps, CLR_DARKGRAY);
    GpiSetBackMix(ps, BM_OVERPAINT);
    box(ps, DRO_FILL, 25, 11, 34, 16);
    GpiSetPattern(ps, PATSYM_SOLID);
    GpiSetLineType(ps, LINETYPE_ALTERNATE);
    box(ps, DRO_OUTLINE, 36, 1, 42, 8);
    box(ps, DRO_OUTLINEFILL, 36, 10, 42, 16);
    GpiSetLineType(ps, LINETYPE_DEFAULT);
    // Inverting depends on the pixels underneath, so this box comes last and overlaps the blue,
    // red, yellow, cyan and pink figures. The mix is still invert on return, and the test that
    // draws figures twice relies on that.
    GpiSetMix(ps, FM_INVERT);
    box(ps, DRO_FILL, 3, 3, 20, 11);
}

// Large enough for the figures' furthest coordinates, x = 42 and y = 16, with a pixel to spare.
constexpr int aligned_width = 44, aligned_height = 18;

TEST(svg_surface, aligned_figures_rasterise_as_the_raster_surface_draws_them) {
    const std::vector<uint32_t> expected = raster_of(aligned_width, aligned_height, aligned_figures);
    const std::vector<uint32_t> drawn =
        rasterise(svg_of(aligned_width, aligned_height, aligned_figures), "aligned_figures");
    ASSERT_EQ(drawn.size(), expected.size());
    // Every pixel is covered wholly or not at all; 2 allows the renderer's 8-bit blending rounding.
    EXPECT_LE(largest_channel_difference(drawn, expected), 2);
}

TEST(svg_surface, figures_drawn_twice_in_invert_mix_leave_the_picture_as_it_was) {
    // The figures of the loop are inverted because aligned_figures leaves the invert mix set;
    // resetting it there would turn them into ordinary painting, and the picture would change.
    const draw_fn twice = [](HPS ps) {
        aligned_figures(ps);
        // Inverting takes a channel from c to 255 - c, and the second pass takes it back to c. The
        // figures overlap one another and the triangle has slanted edges, so a pixel covered
        // differently in the two passes would show.
        for (int pass = 0; pass < 2; ++pass) {
            box(ps, DRO_OUTLINEFILL, 0, 0, 30, 12);
            line(ps, 2, 17, 33, 17);
            polygon(ps, {{5, 2}, {28, 4}, {16, 15}}, POLYGON_BOUNDARY);
        }
    };
    const std::vector<uint32_t> before = rasterise(svg_of(aligned_width, aligned_height, aligned_figures), "once");
    const std::vector<uint32_t> after = rasterise(svg_of(aligned_width, aligned_height, twice), "twice");
    // If both conversions failed, two empty pictures would compare as equal; if the second alone
    // failed, the sizes would differ and give 256.
    ASSERT_FALSE(before.empty());
    // Inverted figures are drawn without anti-aliasing, so each pixel is changed wholly
    // or not at all; 2 allows the renderer's 8-bit blending rounding.
    EXPECT_LE(largest_channel_difference(before, after), 2);
}

// Every number written after the page's own black rectangle, colours left out.
std::vector<double> figure_numbers(const std::string& document) {
    // Starting here skips the numbers of the document's head, such as the page size. If the
    // rectangle is not found, the whole document is searched.
    const size_t start = document.find("fill=\"#000000\"/>");
    std::string body = document.substr(start == std::string::npos ? 0 : start);
    // The digits of a colour such as #808000 would otherwise be taken for a coordinate of 808000.
    body = std::regex_replace(body, std::regex("#[0-9a-f]{6}"), "");
    std::vector<double> numbers;
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

TEST(svg_surface, figures_far_outside_the_page_keep_their_coordinates_near_it) {
    constexpr int size = 40;
    // Each coordinate fits a signed 32-bit integer, but the distance between two of them can reach
    // 4000000000, which does not.
    constexpr LONG far = 2000000000;
    // The seed is fixed so that a failure comes back on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<LONG> coordinate(-far, far);
    const std::string document = svg_of(size, size, [&](HPS ps) {
        for (int i = 0; i < 200; ++i) {
            // Even rounds draw solid lines and bounded polygons, odd rounds dashed lines and
            // polygons without a boundary, so cutting is tried on both kinds of stroke and on bare
            // fills.
            GpiSetLineType(ps, i % 2 == 0 ? LINETYPE_DEFAULT : LINETYPE_ALTERNATE);
            line(ps, coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            box(ps, DRO_OUTLINEFILL, coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            polygon(ps, {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)},
                         {coordinate(random), coordinate(random)}},
                    i % 2 == 0 ? POLYGON_BOUNDARY : POLYGON_NOBOUNDARY);
        }
    });
    // The figures are cut 4 pixels beyond the page, so a cut box is at most the page and
    // both margins wide; dash lengths and offsets are smaller still.
    for (double v : figure_numbers(document)) {
        // A page of 40 with 4 pixels on either side is 48 wide, so the limits of -5 and 49 each
        // leave one pixel to spare.
        EXPECT_GE(v, -5.0);
        EXPECT_LE(v, size + 9.0);
    }
}

TEST(svg_surface, a_line_from_far_outside_still_crosses_the_page) {
    // The pixels of the page run from 0 to 15, so the margin ends at -4 and 15 + 4 = 19. Equal x
    // and y at both ends show that cutting kept the slope.
    const std::string document = svg_of(16, 16, [](HPS ps) { line(ps, -2000000000, -2000000000, 2000000000, 2000000000); });
    // The diagonal, cut where it meets the margin 4 pixels around the page.
    EXPECT_NE(document.find("d=\"M-4 -4L19 19\""), std::string::npos) << document;
}

TEST(svg_surface, a_fill_over_the_whole_page_forgets_the_figures_it_hides) {
    struct cover_case {
        const char* name;
        draw_fn cover;
        // Whether the red line drawn before the cover must be gone from the document.
        bool forgets;
    };
    const cover_case cases[] = {
        {"erase", [](HPS ps) { GpiErase(ps); }, true},
        {"black box over the page", [](HPS ps) {
             GpiSetColor(ps, CLR_BLACK);
             box(ps, DRO_FILL, 0, 0, 20, 10);
         }, true},
        {"window fill of the page", [](HPS ps) {
             // WinFillRect leaves out the right and top edges of its rectangle, so (20, 10) is
             // exactly the page.
             RECTL r{0, 0, 20, 10};
             WinFillRect(ps, &r, CLR_BLACK);
         }, true},
        {"box one pixel short", [](HPS ps) {
             GpiSetColor(ps, CLR_BLACK);
             // Column 0 stays unpainted, so what was drawn before can still be seen and has to be
             // kept.
             box(ps, DRO_FILL, 1, 0, 20, 10);
         }, false},
        {"patterned box", [](HPS ps) {
             // A pattern has gaps that show what lies beneath, so it hides nothing for certain
             // even when it spans the page.
             GpiSetPattern(ps, PATSYM_DENSE1);
             box(ps, DRO_FILL, 0, 0, 20, 10);
         }, false},
    };
    for (const cover_case& c : cases) {
        const std::string document = svg_of(20, 10, [&](HPS ps) {
            GpiSetColor(ps, CLR_RED);
            line(ps, 2, 2, 17, 7);
            c.cover(ps);
        });
        // Compared with the flag in both directions: a full cover must drop the line, and a
        // partial one must not.
        EXPECT_EQ(document.find("M2 2L17 7") == std::string::npos, c.forgets) << c.name;
    }
}

// The matrix holds the six numbers of an SVG transform in their written order, and `x` holds one
// position for each character.
struct placed_text {
    double matrix[6] = {};
    double size = 0;
    std::vector<double> x;
};

// Without a match the result has an empty `x`, which the caller's check for six positions turns
// into a failure.
placed_text parse_text(const std::string& document) {
    placed_text t;
    std::smatch m;
    // The three attributes have to stand next to each other in this order, so a change in how the
    // surface writes its text element needs a change here.
    const std::regex text_element("font-size=\"([^\"]+)\" transform=\"matrix\\(([^)]+)\\)\" x=\"([^\"]+)\"");
    if (!std::regex_search(document, m, text_element)) return t;
    t.size = std::stod(m[1]);
    std::istringstream matrix(m[2].str()), xs(m[3].str());
    // Extraction skips white space only, so the numbers must be separated by blanks; a comma would
    // stop it.
    for (double& v : t.matrix) matrix >> v;
    for (double v; xs >> v;) t.x.push_back(v);
    return t;
}

TEST(svg_surface, text_lands_where_the_text_box_says) {
    struct frame_case {
        const char* name;
        SIZEF box;
        // The angle is the direction of the baseline, so {1, 0} is level and {0, 1} a quarter
        // turn. A shear of {0, 1} leaves the characters upright.
        GRADIENTL angle;
        POINTL shear;
    };
    const frame_case cases[] = {
        {"upright", {MAKEFIXED(20, 0), MAKEFIXED(20, 0)}, {1, 0}, {0, 1}},
        {"turned a quarter", {MAKEFIXED(16, 0), MAKEFIXED(24, 0)}, {0, 1}, {0, 1}},
        {"turned and sheared", {MAKEFIXED(18, 0), MAKEFIXED(14, 0)}, {1, 1}, {1, 2}},
        {"upside down, wide box", {MAKEFIXED(30, 0), MAKEFIXED(12, 0)}, {-1, 0}, {-1, 3}},
    };
    const font_match font = find_outline_font("Tms Rmn");
    ASSERT_NE(font.font, nullptr) << "no outline font is installed";
    const char text[] = "-12.96";
    const POINTL at{60, 50};
    for (const frame_case& c : cases) {
        // A fresh surface for each case, so that no attribute or earlier text carries over and the
        // document holds one text element.
        svg_surface s(120, 100);
        FATTRS attrs;
        std::snprintf(attrs.szFacename, sizeof attrs.szFacename, "Tms Rmn");
        // The logical font has to exist under id 1 before GpiSetCharSet selects it. Mode 3 is what
        // makes the box, angle and shear act on an outline font.
        GpiCreateLogFont(&s, nullptr, 1, &attrs);
        GpiSetCharSet(&s, 1);
        GpiSetCharMode(&s, CM_MODE3);
        GpiSetCharBox(&s, &c.box);
        GpiSetCharAngle(&s, &c.angle);
        GpiSetCharShear(&s, &c.shear);
        POINTL box[TXTBOX_COUNT];
        // The corners come back relative to the start of the text, so `at` is added to them below.
        // The 6 is the length of the string without its closing zero.
        GpiQueryTextBox(&s, 6, text, TXTBOX_COUNT, box);
        POINTL start = at;
        GpiCharStringAt(&s, &start, 6, text);
        const placed_text t = parse_text(s.document());
        ASSERT_EQ(t.x.size(), 6u) << c.name;

        // Text space (x, y downwards) to device space, whose pixel centres are the integers.
        auto device = [&](double x, double y) {
            // The matrix maps x to m0 x + m2 y + m4. The added 0.5 brings the result to the scale
            // of the text position: for a start at x = 60, a written shift of 59.5 matches
            // exactly.
            const double* m = t.matrix;
            return std::pair<double, double>{m[0] * x + m[2] * y + m[4] + 0.5, m[1] * x + m[3] * y + m[5] + 0.5};
        };
        // The last position is where the 6 begins, so its advance, given for a font size of 1, is
        // scaled and added to reach the end of the text.
        const double end = t.x.back() + font.font->glyph('6').advance * t.size;
        // In the same order as `got`: start, top left, end of the baseline, bottom right. Three of
        // them fix position, direction, size and shear, and the fourth checks the descent.
        const std::pair<double, double> expected[] = {
            {at.x, at.y},
            {at.x + box[TXTBOX_TOPLEFT].x, at.y + box[TXTBOX_TOPLEFT].y},
            {at.x + box[TXTBOX_CONCAT].x, at.y + box[TXTBOX_CONCAT].y},
            {at.x + box[TXTBOX_BOTTOMRIGHT].x, at.y + box[TXTBOX_BOTTOMRIGHT].y},
        };
        const std::pair<double, double> got[] = {
            device(0, 0),
            device(0, -font.font->ascender * t.size),
            device(end, 0),
            device(end, font.font->descender * t.size),
        };
        for (int k = 0; k < 4; ++k) {
            // The text box is rounded to whole pixels and the matrix written to 6 decimals.
            EXPECT_NEAR(got[k].first, expected[k].first, 0.75) << c.name << ", point " << k;
            EXPECT_NEAR(got[k].second, expected[k].second, 0.75) << c.name << ", point " << k;
        }
        // Drawing must leave the current position at the end of the text, exactly where the text
        // box puts it, so that a following string joins on.
        EXPECT_EQ(s.current_position(), (POINTL{at.x + box[TXTBOX_CONCAT].x, at.y + box[TXTBOX_CONCAT].y})) << c.name;
    }
}

}  // namespace
