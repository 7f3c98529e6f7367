// Lines, boxes, polygons, patterns, mixes and clipping of the raster surface, checked
// on the pixels of tiny pictures.
// Sections: picture helpers; orientation and size; lines and their clipping; boxes;
// polygons; the invert mix; patterns and colours; window fills and far figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/parallel_loops.h"
#include "platform/pm.h"
#include "platform/raster/raster_surface.h"
#include "gpi_steps.h"
#include "kept_thread_count.h"

namespace {

constexpr uint32_t black = 0xFF000000;
constexpr uint32_t white = 0xFFFFFFFF;
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t green = 0xFF00FF00;
constexpr LONG far_out = 2000000000;

// The picture as text, top row first: '.' black, 'o' red, 'f' green, '#' any other colour.
std::string picture(const raster_surface& s) {
    std::string out;
    for (int y = s.height() - 1; y >= 0; --y) {
        for (int x = 0; x < s.width(); ++x) {
            const uint32_t p = s.pixel(x, y);
            out += p == black ? '.' : p == red ? 'o' : p == green ? 'f' : '#';
        }
        out += '\n';
    }
    return out;
}

// Joins rows given top first, so expected pictures read as they look.
std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + '\n';
    return out;
}


// One polygon through `points`, the first being the current position.
void polygon(HPS ps, std::vector<POINTL> points, ULONG options, ULONG model = POLYGON_EXCL) {
    GpiSetCurrentPosition(ps, &points[0]);
    POLYGON p{static_cast<ULONG>(points.size() - 1), points.data() + 1};
    GpiPolygons(ps, 1, &p, options, model);
}

// A busy background, so that inverting can be told from painting.
void fill_background(raster_surface& s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            s.pixels()[static_cast<size_t>(y) * s.width() + x] = 0xFF000000 | static_cast<uint32_t>(x * 37 + y * 101) * 2654435761u >> 8;
}

// The patterned background, yellow outlines with `mix` and dark cyan areas, as the
// series tests paint their cells.
void prepare_outlined_cells(raster_surface& s, LONG mix) {
    fill_background(s);
    GpiSetColor(&s, CLR_YELLOW);
    GpiSetMix(&s, mix);
    AREABUNDLE area;
    area.lColor = CLR_DARKCYAN;
    GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
}

int count_non_black(const raster_surface& s) {
    int n = 0;
    for (uint32_t p : s.buffer()) n += p != black;
    return n;
}

TEST(raster_surface, device_y_runs_upwards_from_the_last_buffer_row) {
    raster_surface s(4, 3);
    GpiSetColor(&s, CLR_WHITE);
    line(&s, 0, 0, 3, 0);
    EXPECT_EQ(picture(s), rows({"....", "....", "####"}));
    EXPECT_EQ(s.buffer()[2 * 4 + 0], white);
    EXPECT_EQ(s.pixel(0, 0), white);
    EXPECT_EQ(s.pixel(-1, 0), 0u);
    EXPECT_EQ(s.pixel(0, 3), 0u);
}

TEST(raster_surface, resize_clears_to_black_and_keeps_the_colour) {
    raster_surface s(3, 3);
    GpiSetColor(&s, CLR_RED);
    line(&s, 0, 0, 2, 2);
    s.resize(5, 2);
    EXPECT_EQ(s.width(), 5);
    EXPECT_EQ(s.height(), 2);
    EXPECT_EQ(count_non_black(s), 0);
    line(&s, 0, 1, 4, 1);
    EXPECT_EQ(picture(s), rows({"ooooo", "....."}));
}

struct line_case {
    const char* name;
    LONG x0, y0, x1, y1;
    LONG type;
    std::string expected;
};

TEST(raster_surface, lines_light_the_expected_pixels) {
    const line_case cases[] = {
        {"horizontal", 1, 1, 4, 1, LINETYPE_DEFAULT, rows({".....", ".....", ".####", "....."})},
        {"steep", 0, 0, 1, 3, LINETYPE_DEFAULT, rows({".#...", ".#...", "#....", "#...."})},
        {"shallow, halves round up", 0, 0, 4, 2, LINETYPE_DEFAULT, rows({".....", "...##", ".##..", "#...."})},
        {"single point", 2, 2, 2, 2, LINETYPE_DEFAULT, rows({".....", "..#..", ".....", "....."})},
        {"dotted horizontal", 0, 0, 4, 0, LINETYPE_ALTERNATE, rows({".....", ".....", ".....", "#.#.#"})},
        {"dotted diagonal", 0, 0, 3, 3, LINETYPE_ALTERNATE, rows({".....", "..#..", ".....", "#...."})},
        {"dotted from outside keeps its phase", -1, 0, 4, 0, LINETYPE_ALTERNATE,
         rows({".....", ".....", ".....", ".#.#."})},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(5, 4);
        GpiSetColor(&s, CLR_WHITE);
        GpiSetLineType(&s, c.type);
        line(&s, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(picture(s), c.expected);
        POINTL at{};
        GpiQueryCurrentPosition(&s, &at);
        EXPECT_EQ(at, (POINTL{c.x1, c.y1}));
    }
}

// Many lines in one call light what the same lines drawn one by one light, in every
// mix and line type, inside the picture, across its edges and far outside it.
TEST(raster_surface, disjoint_lines_draw_as_lines_one_by_one) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> x_at(-2, 25), y_at(-2, 21), far(0, 19);
    struct mode {
        const char* name;
        LONG mix, type;
    } modes[] = {{"overpaint", FM_OVERPAINT, LINETYPE_DEFAULT},
                 {"invert", FM_INVERT, LINETYPE_DEFAULT},
                 {"dotted", FM_OVERPAINT, LINETYPE_ALTERNATE}};
    for (int round = 0; round < 300; ++round) {
        // A few lines at a time, so that they do not paint over each other's faults.
        std::vector<POINTL> points;
        for (int k = 0; k < 8; ++k) {
            POINTL p{x_at(rng), y_at(rng)};
            if (far(rng) == 0) p.x = k % 2 ? far_out : -far_out;
            points.push_back(p);
        }
        points.push_back(points[2]);  // a line of no length
        points.push_back(points[2]);
        points.push_back({3, 4});     // unpaired: only moves the current position
        for (const mode& m : modes) {
            raster_surface batched(24, 20), single(24, 20);
            for (raster_surface* s : {&batched, &single}) {
                fill_background(*s);
                GpiSetColor(s, CLR_RED);
                GpiSetMix(s, m.mix);
                GpiSetLineType(s, m.type);
            }
            GpiPolyLineDisjoint(&batched, LONG(points.size()), points.data());
            for (size_t k = 0; k + 1 < points.size(); k += 2)
                line(&single, points[k].x, points[k].y, points[k + 1].x, points[k + 1].y);
            ASSERT_EQ(batched.buffer(), single.buffer()) << m.name << ", round " << round;
            POINTL end{};
            GpiQueryCurrentPosition(&batched, &end);
            EXPECT_EQ(end, (POINTL{3, 4}));
        }
    }
}

// Clipping must never move a pixel: a small picture shows exactly the window of a
// large one that holds the whole line.
TEST(raster_surface, clipped_lines_keep_the_pixels_of_the_whole_line) {
    constexpr int offset = 96;
    raster_surface small(8, 8), large(200, 200);
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<LONG>((seed >> 8) % static_cast<uint32_t>(range)) - 90;
    };
    for (int n = 0; n < 3000; ++n) {
        const LONG x0 = next(190), y0 = next(190), x1 = next(190), y1 = next(190);
        const LONG type = n % 2 ? LINETYPE_ALTERNATE : LINETYPE_DEFAULT;
        for (raster_surface* s : {&small, &large}) {
            s->erase();
            GpiSetColor(s, CLR_WHITE);
            GpiSetLineType(s, type);
        }
        line(&small, x0, y0, x1, y1);
        line(&large, x0 + offset, y0 + offset, x1 + offset, y1 + offset);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(small.pixel(x, y), large.pixel(x + offset, y + offset))
                    << "line " << x0 << "," << y0 << " to " << x1 << "," << y1 << " at " << x << "," << y;
    }
}

TEST(raster_surface, lines_from_far_outside_cross_the_buffer_where_they_should) {
    struct far_case {
        const char* name;
        LONG x0, y0, x1, y1;
        std::string expected;
    };
    const far_case cases[] = {
        {"horizontal", -far_out, 2, far_out, 2, rows({"....", "####", "....", "...."})},
        {"vertical", 1, far_out, 1, -far_out, rows({".#..", ".#..", ".#..", ".#.."})},
        {"diagonal", -far_out, -far_out, far_out, far_out, rows({"...#", "..#.", ".#..", "#..."})},
        {"passing by", -far_out, 5, far_out, 6, rows({"....", "....", "....", "...."})},
        {"extreme corners", -2147483647 - 1, -2147483647 - 1, 2147483647, -2147483647 - 1,
         rows({"....", "....", "....", "...."})},
    };
    for (const far_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(4, 4);
        GpiSetColor(&s, CLR_WHITE);
        line(&s, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(picture(s), c.expected);
    }
}

// A long shallow line from far outside: one pixel per column, each within half a
// pixel of the true line (plus 1e-6 for the double evaluation of the reference).
TEST(raster_surface, long_sloped_line_from_far_outside_stays_on_the_true_line) {
    raster_surface s(64, 48);
    GpiSetColor(&s, CLR_WHITE);
    const double x0 = -far_out, y0 = -700000000.0, x1 = far_out, y1 = 700000040.0;
    line(&s, -far_out, -700000000, far_out, 700000040);
    int columns_lit = 0;
    for (int x = 0; x < s.width(); ++x) {
        int lit = 0;
        for (int y = 0; y < s.height(); ++y) {
            if (s.pixel(x, y) == black) continue;
            ++lit;
            const double ideal = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
            EXPECT_LE(std::fabs(y - ideal), 0.5 + 1e-6) << "column " << x;
        }
        EXPECT_LE(lit, 1) << "column " << x;
        columns_lit += lit;
    }
    EXPECT_EQ(columns_lit, 64);
}

struct box_case {
    const char* name;
    LONG control;
    LONG x0, y0, x1, y1;
    LONG type;
    std::string expected;
};

TEST(raster_surface, boxes_include_both_corners) {
    const box_case cases[] = {
        {"fill", DRO_FILL, 1, 1, 3, 2, LINETYPE_DEFAULT, rows({".....", ".....", ".fff.", ".fff.", "....."})},
        {"fill, corners swapped", DRO_FILL, 3, 2, 1, 1, LINETYPE_DEFAULT,
         rows({".....", ".....", ".fff.", ".fff.", "....."})},
        {"outline", DRO_OUTLINE, 0, 0, 4, 3, LINETYPE_DEFAULT, rows({".....", "ooooo", "o...o", "o...o", "ooooo"})},
        {"outline and fill", DRO_OUTLINEFILL, 0, 0, 4, 3, LINETYPE_DEFAULT,
         rows({".....", "ooooo", "offfo", "offfo", "ooooo"})},
        {"dotted outline", DRO_OUTLINE, 0, 0, 4, 3, LINETYPE_ALTERNATE,
         rows({".....", ".o.o.", "o...o", ".....", "o.o.o"})},
        {"dotted outline, gaps filled", DRO_OUTLINEFILL, 0, 0, 4, 3, LINETYPE_ALTERNATE,
         rows({".....", "fofof", "offfo", "fffff", "ofofo"})},
        {"one pixel", DRO_OUTLINE, 2, 2, 2, 2, LINETYPE_DEFAULT, rows({".....", ".....", "..o..", ".....", "....."})},
        {"one row", DRO_OUTLINEFILL, 0, 4, 4, 4, LINETYPE_DEFAULT, rows({"ooooo", ".....", ".....", ".....", "....."})},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(5, 5);
        GpiSetColor(&s, CLR_RED);
        AREABUNDLE area;
        area.lColor = CLR_GREEN;
        GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
        GpiSetLineType(&s, c.type);
        box(&s, c.control, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(picture(s), c.expected);
        POINTL at{};
        GpiQueryCurrentPosition(&s, &at);
        EXPECT_EQ(at, (POINTL{c.x0, c.y0}));
    }
}

struct polygon_case {
    const char* name;
    std::vector<POINTL> points;
    ULONG options;
    ULONG model;
    std::string expected;
};

TEST(raster_surface, polygons_fill_pixels_whose_centres_are_inside) {
    const polygon_case cases[] = {
        {"square, right and top edges left out",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
         POLYGON_NOBOUNDARY,
         POLYGON_EXCL,
         rows({"......", "......", ".ffff.", ".ffff.", ".ffff.", ".ffff.", "......"})},
        {"square with its boundary",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
         POLYGON_BOUNDARY,
         POLYGON_EXCL,
         rows({"......", ".ooooo", ".offfo", ".offfo", ".offfo", ".ooooo", "......"})},
        {"square including its boundary",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
         POLYGON_NOBOUNDARY,
         POLYGON_INCL,
         rows({"......", ".fffff", ".fffff", ".fffff", ".fffff", ".fffff", "......"})},
        {"triangle",
         {{0, 0}, {6, 0}, {0, 6}},
         POLYGON_NOBOUNDARY,
         POLYGON_EXCL,
         rows({"......", "......", "f.....", "ff....", "fff...", "ffff..", "fffff."})},
        {"square with a hole traced the same way round, even-odd",
         {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
         POLYGON_NOBOUNDARY,
         POLYGON_EXCL,
         rows({"......", "ffffff", "ffffff", "ff..ff", "ff..ff", "ffffff", "ffffff"})},
        {"degenerate to a point, outlined",
         {{3, 3}, {3, 3}, {3, 3}, {3, 3}},
         POLYGON_BOUNDARY,
         POLYGON_EXCL,
         rows({"......", "......", "......", "...o..", "......", "......", "......"})},
    };
    for (const polygon_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(6, 7);
        GpiSetColor(&s, CLR_RED);
        AREABUNDLE area;
        area.lColor = CLR_GREEN;
        GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
        polygon(&s, c.points, c.options, c.model);
        EXPECT_EQ(picture(s), c.expected);
        POINTL at{};
        GpiQueryCurrentPosition(&s, &at);
        EXPECT_EQ(at, c.points[0]);
    }
}

// An outlined polygon is its fill with its edges drawn over it, whatever its shape and
// wherever it lies: small cells take a faster path than large or clipped ones.
TEST(raster_surface, outlined_polygons_are_their_fill_with_their_edges_drawn_over_it) {
    std::vector<std::vector<POINTL>> shapes = {
        {{3, 3}, {3, 3}},
        {{2, 5}, {9, 5}, {4, 5}},
        {{6, 1}, {6, 12}},
        {{1, 1}, {12, 12}, {12, 1}, {1, 12}},
        {{1, 1}, {5, 5}, {9, 9}, {5, 5}},
        {{2, 2}, {2, 2}, {10, 3}, {10, 3}, {4, 11}},
        {{0, 0}, {29, 0}, {29, 43}, {0, 43}},
        {{5, 2}, {20, 34}, {6, 30}},
        {{5, 2}, {20, 33}, {6, 30}},
        {{-3, 4}, {8, 2}, {9, 9}},
        {{25, 30}, {32, 41}, {27, 46}},
    };
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> size(1, 4), spread(0, 2), x_at(-4, 33), y_at(-4, 47), near(-6, 6);
    for (int round = 0; round < 3000; ++round) {
        // Cells of a few pixels, mid-sized figures and figures across the picture's edges.
        const int reach = spread(rng) == 0 ? 20 : 6;
        std::vector<POINTL> shape{{x_at(rng), y_at(rng)}};
        for (int k = size(rng); k > 0; --k) {
            const POINTL p{shape[0].x + near(rng) * reach / 6, shape[0].y + near(rng) * reach / 6};
            shape.push_back(p);
        }
        shapes.push_back(shape);
    }
    for (LONG pattern : {PATSYM_SOLID, PATSYM_DENSE4})
    for (const std::vector<POINTL>& shape : shapes) {
        auto prepare = [pattern](raster_surface& s) {
            GpiSetColor(&s, CLR_RED);
            AREABUNDLE area;
            area.lColor = CLR_GREEN;
            GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
            GpiSetPattern(&s, pattern);
        };
        raster_surface outlined(30, 44), reference(30, 44);
        prepare(outlined);
        prepare(reference);
        polygon(&outlined, shape, POLYGON_BOUNDARY);
        polygon(&reference, shape, POLYGON_NOBOUNDARY);
        move_to(&reference, shape[0].x, shape[0].y);
        for (size_t k = 1; k <= shape.size(); ++k) {
            const POINTL to = shape[k % shape.size()];
            GpiLine(&reference, &to);
        }
        std::string points;
        for (const POINTL& p : shape) points += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        ASSERT_EQ(picture(outlined), picture(reference)) << "pattern " << pattern << points;
    }
}

// A surface that draws lines in red and fills in green.
raster_surface red_on_green(int width, int height) {
    raster_surface s(width, height);
    GpiSetColor(&s, CLR_RED);
    AREABUNDLE area;
    area.lColor = CLR_GREEN;
    GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
    return s;
}

// The pixels of an outlined polygon drawn as its fill, then its edges line by line.
std::string fill_then_edges(int width, int height, const std::vector<POINTL>& shape) {
    raster_surface s = red_on_green(width, height);
    polygon(&s, shape, POLYGON_NOBOUNDARY);
    move_to(&s, shape[0].x, shape[0].y);
    for (size_t k = 1; k <= shape.size(); ++k) GpiLine(&s, &shape[k % shape.size()]);
    return picture(s);
}

std::string outlined(int width, int height, const std::vector<POINTL>& shape) {
    raster_surface s = red_on_green(width, height);
    polygon(&s, shape, POLYGON_BOUNDARY);
    return picture(s);
}

std::string listed(const std::vector<POINTL>& shape) {
    std::string points;
    for (const POINTL& p : shape) points += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return points;
}

// Every triangle with its corners among the pixels of a 4 x 4 box, so every short
// edge, every tie of corners and every turn of a mesh cell; the box sits inside the
// picture, on its edges and across them.
TEST(raster_surface, every_small_outlined_triangle_is_its_fill_with_its_edges_over_it) {
    constexpr int side = 4;
    for (const POINTL corner : {POINTL{3, 3}, POINTL{0, 0}, POINTL{7, 7}, POINTL{-2, 5}, POINTL{5, -1}}) {
        for (int a = 0; a < side * side; ++a)
            for (int b = 0; b < side * side; ++b)
                for (int c = 0; c < side * side; ++c) {
                    const std::vector<POINTL> shape{{corner.x + a % side, corner.y + a / side},
                                                    {corner.x + b % side, corner.y + b / side},
                                                    {corner.x + c % side, corner.y + c / side}};
                    ASSERT_EQ(outlined(10, 10, shape), fill_then_edges(10, 10, shape)) << listed(shape);
                }
    }
}

// A mesh cell handed over in a series (its first point also its start) paints its fill
// with its edges over it: every cell with its corners among the pixels of a 4 x 4 box,
// inside the picture; and cells of boxes up to 5 x 5 in and across the picture's edges.
TEST(raster_surface, every_small_mesh_cell_of_a_series_is_its_fill_with_its_edges_over_it) {
    auto series_cell = [](int width, int height, const std::vector<POINTL>& shape) {
        raster_surface s = red_on_green(width, height);
        const POLYGON p{ULONG(shape.size()), const_cast<POINTL*>(shape.data())};
        draw_polygon_series(&s, 1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
        return picture(s);
    };
    constexpr int side = 4;
    for (int a = 0; a < 1 << 16; ++a) {
        std::vector<POINTL> shape;
        for (int k = 0; k < 4; ++k) {
            const int at = (a >> (4 * k)) & 15;
            shape.push_back({3 + at % side, 2 + at / side});
        }
        ASSERT_EQ(series_cell(9, 8, shape), fill_then_edges(9, 8, shape)) << listed(shape);
    }
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> corner(-3, 8), offset(0, 4);
    for (int round = 0; round < 20000; ++round) {
        const POINTL base{corner(rng), corner(rng)};
        std::vector<POINTL> shape;
        for (int k = 0; k < 4; ++k) shape.push_back({base.x + offset(rng), base.y + offset(rng)});
        ASSERT_EQ(series_cell(7, 7, shape), fill_then_edges(7, 7, shape)) << listed(shape);
    }
    // Corners as far out as device points go, a small cell beside them.
    constexpr LONG low = INT32_MIN, high = INT32_MAX;
    for (const std::vector<POINTL>& shape : {std::vector<POINTL>{{low, low}, {1, 1}, {2, 1}, {1, 2}},
                                            std::vector<POINTL>{{2, 2}, {high, 2}, {high, high}, {2, high}},
                                            std::vector<POINTL>{{low, 3}, {high, 3}, {high, 4}, {low, 4}}})
        ASSERT_EQ(series_cell(7, 7, shape), fill_then_edges(7, 7, shape)) << listed(shape);
}

// Long edges of every slope over 1 to 33 rows, leaning either way: where each row of
// a tall, thin cell begins and ends.
TEST(raster_surface, tall_outlined_cells_fill_the_rows_their_edges_cross) {
    for (int dy = 1; dy <= 33; ++dy)
        for (int dx = -30; dx <= 30; ++dx)
            for (int w : {0, 1, 3}) {
                const std::vector<POINTL> shape{{32, 1}, {32 + dx, 1 + dy}, {32 + dx + w, 1 + dy}, {32 + 2 * w, 1}};
                ASSERT_EQ(outlined(66, 36, shape), fill_then_edges(66, 36, shape)) << listed(shape);
            }
}

// A series of polygons fills what the same polygons filled one by one fill, each
// starting at its first point, in every mode the cells of a mesh may be drawn in.
TEST(raster_surface, polygon_series_fills_as_polygons_one_by_one) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(1, 6), x_at(-4, 33), y_at(-4, 47), near(-7, 7);
    struct mode {
        const char* name;
        LONG mix, pattern;
        ULONG options, model;
    } modes[] = {{"outlined cells", FM_OVERPAINT, PATSYM_SOLID, POLYGON_BOUNDARY, POLYGON_EXCL},
                 {"inverted", FM_INVERT, PATSYM_SOLID, POLYGON_BOUNDARY, POLYGON_EXCL},
                 {"patterned", FM_OVERPAINT, PATSYM_DENSE4, POLYGON_BOUNDARY, POLYGON_EXCL},
                 {"inclusive, no border", FM_OVERPAINT, PATSYM_SOLID, POLYGON_NOBOUNDARY, POLYGON_INCL}};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::vector<POINTL>> shapes;
        for (int k = 0; k < 6; ++k) {
            std::vector<POINTL> shape{{x_at(rng), y_at(rng)}};
            for (int n = size(rng); n > 1; --n) shape.push_back({shape[0].x + near(rng), shape[0].y + near(rng)});
            shapes.push_back(shape);
        }
        shapes.push_back({});  // no points: passed over
        std::vector<POLYGON> list;
        for (std::vector<POINTL>& shape : shapes) list.push_back({ULONG(shape.size()), shape.data()});
        for (const mode& m : modes) {
            raster_surface series(30, 44), single(30, 44);
            for (raster_surface* s : {&series, &single}) {
                fill_background(*s);
                GpiSetColor(s, CLR_RED);
                GpiSetMix(s, m.mix);
                GpiSetPattern(s, m.pattern);
            }
            draw_polygon_series(&series, ULONG(list.size()), list.data(), m.options, m.model);
            for (const POLYGON& p : list) {
                if (p.ulPoints == 0) continue;
                GpiSetCurrentPosition(&single, &p.aPointl[0]);
                GpiPolygons(&single, 1, &p, m.options, m.model);
            }
            ASSERT_EQ(series.buffer(), single.buffer()) << m.name << ", round " << round;
            POINTL end{};
            GpiQueryCurrentPosition(&series, &end);
            EXPECT_EQ(end, shapes[5][0]);
        }
    }
}

// The marks a surface gives of a polygon are the pixels a series paints for it over a
// picture that was red, green and black already: 1 where it leaves its area colour, 2
// where its line colour, 0 where it paints nothing; for any window of the picture.
// Where a polygon's pixels would hang on what lay beneath, it cannot tell.
TEST(raster_surface, series_polygon_marks_are_the_pixels_a_series_paints) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(1, 6), x_at(-6, 45), y_at(-6, 45), near(-9, 9), shift(-8, 30);
    constexpr int side = 40;
    for (int round = 0; round < 300; ++round) {
        std::vector<POINTL> shape{{x_at(rng), y_at(rng)}};
        for (int n = size(rng); n > 1; --n) shape.push_back({shape[0].x + near(rng), shape[0].y + near(rng)});
        const POLYGON p{ULONG(shape.size()), shape.data()};
        raster_surface painted(side, side);
        for (int y = 0; y < side; ++y)  // stripes of the two colours, so that both show what is painted over
            for (int x = 0; x < side; ++x) painted.pixels()[size_t(y) * side + size_t(x)] = (x + 2 * y) % 3 == 0 ? red : green;
        raster_surface marked = red_on_green(side, side);
        GpiSetColor(&painted, CLR_BLUE);
        AREABUNDLE area;
        area.lColor = CLR_WHITE;
        GpiSetAttrs(&painted, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
        const raster_surface beneath = painted;
        draw_polygon_series(&painted, 1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
        const POINTL origin{shift(rng), shift(rng)};
        const int width = 1 + int(rng() % 24), height = 1 + int(rng() % 24);
        std::vector<uint8_t> marks(size_t(width * height), 9);
        ASSERT_TRUE(marked.series_polygon_marks(p, POLYGON_BOUNDARY, POLYGON_EXCL, origin, width, height, marks.data()));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int64_t px = origin.x + x, py = origin.y + y;
                const uint8_t mark = marks[size_t(y * width + x)];
                ASSERT_LE(mark, 2) << listed(shape);
                if (px < 0 || py < 0 || px >= side || py >= side) continue;
                const uint32_t now = painted.pixel(int(px), int(py));
                const uint32_t expected = mark == 0 ? beneath.pixel(int(px), int(py)) : mark == 1 ? white : 0xFF0000FFu;
                ASSERT_EQ(now, expected) << "round " << round << " at (" << px << ", " << py << ")" << listed(shape);
            }
    }

    struct unknown_case {
        const char* name;
        std::function<void(raster_surface&)> set;
        ULONG options, model;
        int width, height;
    };
    const unknown_case unknown[] = {
        {"inverting", [](raster_surface& s) { GpiSetMix(&s, FM_INVERT); }, POLYGON_BOUNDARY, POLYGON_EXCL, 8, 8},
        {"patterned", [](raster_surface& s) { GpiSetPattern(&s, PATSYM_DENSE4); }, POLYGON_BOUNDARY, POLYGON_EXCL, 8, 8},
        {"dotted outline", [](raster_surface& s) { GpiSetLineType(&s, LINETYPE_ALTERNATE); }, POLYGON_BOUNDARY, POLYGON_EXCL, 8, 8},
        {"smooth edges", [](raster_surface& s) { s.set_smooth_edges(true); }, POLYGON_BOUNDARY, POLYGON_EXCL, 8, 8},
        {"no outline", [](raster_surface&) {}, POLYGON_NOBOUNDARY, POLYGON_EXCL, 8, 8},
        {"window too large", [](raster_surface&) {}, POLYGON_BOUNDARY, POLYGON_EXCL, 65, 8},
        {"empty window", [](raster_surface&) {}, POLYGON_BOUNDARY, POLYGON_EXCL, 0, 8},
    };
    std::vector<POINTL> cell{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    const POLYGON p{4, cell.data()};
    for (const unknown_case& u : unknown) {
        SCOPED_TRACE(u.name);
        raster_surface s = red_on_green(16, 16);
        u.set(s);
        std::vector<uint8_t> marks(64 * 64, 7);
        EXPECT_FALSE(s.series_polygon_marks(p, u.options, u.model, POINTL{0, 0}, u.width, u.height, marks.data()));
        EXPECT_EQ(marks[0], 7);
    }
}

// A long series of outlined cells is spread over the threads tile by tile; whatever
// the number of threads, the picture and the end position are those of the polygons
// drawn one by one. The shapes cross many tiles and the picture's edges, and some have
// more points than a mesh cell. The longer series are shared out to the tiles in
// several slices, one of them with a polygon too large for the tiles late in the series.
TEST(raster_surface, long_polygon_series_paints_the_same_for_any_thread_count) {
    const kept_thread_count guard;
    struct series_case {
        int shapes;
        bool oversized;
        int x_low, y_low;  // where the shapes start: from here to 20 beyond the picture
        int reach;         // how far the points of a cell lie from its first
    };
    // The polygons of a series are drawn in tiles of the part of the picture they cover,
    // which may be all of it or a corner; cells a pixel or two wide, many to a pixel as in
    // a fine mesh, cross the tiles' edges in every way.
    for (const series_case c : {series_case{4000, false, -20, -20, 4}, series_case{13000, false, -20, -20, 4},
                                series_case{13000, true, -20, -20, 4}, series_case{6000, false, 130, 95, 4},
                                series_case{20000, false, -2, -2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.shapes << " shapes from " << c.x_low << ", " << c.y_low
                                        << (c.oversized ? ", one oversized" : "") << ", cells within " << c.reach);
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> kind(0, 9), points(1, 16), x_at(c.x_low, 219), y_at(c.y_low, 169),
            small(-c.reach, c.reach), large(-60, 60);
        std::vector<std::vector<POINTL>> shapes;
        for (int k = 0; k < c.shapes; ++k) {
            const int what = kind(rng);
            if (c.oversized && k == c.shapes - 100) {
                std::vector<POINTL> star;
                for (int i = 0; i < 20; ++i) star.push_back({100 + (i % 2 ? 30 : 60) * (i % 4 < 2 ? 1 : -1), 5 + 7 * i});
                shapes.push_back(star);
                continue;
            }
            std::vector<POINTL> shape{{x_at(rng), y_at(rng)}};
            if (what == 0) {
                shapes.push_back({});  // no points: passed over
                continue;
            }
            const int n = what <= 6 ? 4 : points(rng);
            for (int i = 1; i < n; ++i) {
                const int dx = what <= 6 ? small(rng) : large(rng), dy = what <= 6 ? small(rng) : large(rng);
                shape.push_back({shape[0].x + dx, shape[0].y + dy});
            }
            shapes.push_back(shape);
        }
        std::vector<POLYGON> list;
        POINTL last_start{};
        for (std::vector<POINTL>& shape : shapes) {
            list.push_back({ULONG(shape.size()), shape.data()});
            if (!shape.empty()) last_start = shape[0];
        }

        auto prepared = [](raster_surface& s) { prepare_outlined_cells(s, FM_DEFAULT); };
        set_thread_count(1);
        raster_surface single(200, 150);
        prepared(single);
        for (const POLYGON& p : list) {
            if (p.ulPoints == 0) continue;
            GpiSetCurrentPosition(&single, &p.aPointl[0]);
            GpiPolygons(&single, 1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
        }
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            raster_surface series(200, 150);
            prepared(series);
            draw_polygon_series(&series, ULONG(list.size()), list.data(), POLYGON_BOUNDARY, POLYGON_EXCL);
            ASSERT_EQ(series.buffer(), single.buffer()) << threads << " threads";
            POINTL end{};
            GpiQueryCurrentPosition(&series, &end);
            EXPECT_EQ(end, last_start);
        }
    }
}

// The cells of a mesh handed over with their order paint, whatever the number of
// threads, what the polygons of their corners paint one by one in that order, and leave
// the current position at the first corner of the last. The meshes are jittered grids
// of fine cells crossing the tiles and the picture's edges, some cells lying wholly
// outside, some reaching far out or across many tiles, listed in a shuffled order that
// leaves some cells out.
TEST(raster_surface, mesh_cells_paint_as_their_polygons_one_by_one_for_any_thread_count) {
    const kept_thread_count guard;
    struct mesh_case {
        const char* name;
        int spacing, jitter;  // grid step and how far a point may move from its place
        int far_every;        // every so many points lies far out; 0 for none
        LONG mix;
    };
    for (const mesh_case c : {mesh_case{"fine cells", 3, 2, 0, FM_OVERPAINT},
                              mesh_case{"cells under a pixel", 1, 1, 0, FM_OVERPAINT},
                              mesh_case{"large cells", 45, 30, 0, FM_OVERPAINT},
                              mesh_case{"far corners", 4, 3, 97, FM_OVERPAINT},
                              mesh_case{"inverted", 3, 2, 0, FM_INVERT}}) {
        SCOPED_TRACE(c.name);
        constexpr int columns = 80, rows = 70;
        std::mt19937 rng(23);
        std::uniform_int_distribution<int> jitter(-c.jitter, c.jitter), far(-2000000000, 2000000000);
        // Point (i, j) at index 1 + i * columns + j; index 0 is never a corner.
        std::vector<POINTL> points(1 + columns * rows);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                POINTL& p = points[size_t(1 + i * columns + j)];
                p = POINTL{-20 + j * c.spacing + jitter(rng), -15 + i * c.spacing + jitter(rng)};
                if (c.far_every > 0 && (i * columns + j) % c.far_every == 0) p = POINTL{far(rng), far(rng)};
            }
        std::vector<int32_t> order;
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = 0; j + 1 < columns; ++j)
                if ((i * 7 + j) % 11 != 0) order.push_back(1 + i * columns + j);
        std::shuffle(order.begin(), order.end(), rng);
        const mesh_cell_order cells{points.data(), columns, order.data(), order.size()};

        auto prepared = [&](raster_surface& s) { prepare_outlined_cells(s, c.mix); };
        set_thread_count(1);
        raster_surface single(240, 160);
        prepared(single);
        for (const int32_t k : order) {
            POINTL corners[4] = {points[size_t(k)], points[size_t(k + columns)], points[size_t(k + columns + 1)],
                                 points[size_t(k + 1)]};
            const POLYGON p{4, corners};
            GpiSetCurrentPosition(&single, &corners[0]);
            GpiPolygons(&single, 1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
        }
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            raster_surface mesh(240, 160);
            prepared(mesh);
            draw_mesh_cell_series(&mesh, cells, POLYGON_BOUNDARY, POLYGON_EXCL);
            ASSERT_EQ(mesh.buffer(), single.buffer()) << threads << " threads";
            POINTL end{};
            GpiQueryCurrentPosition(&mesh, &end);
            EXPECT_EQ(end, points[size_t(order.back())]);
        }
    }
}

TEST(raster_surface, polygons_sharing_an_edge_neither_overlap_nor_leave_a_gap) {
    raster_surface s(9, 9);
    GpiSetMix(&s, FM_INVERT);
    polygon(&s, {{0, 0}, {8, 1}, {2, 8}}, POLYGON_NOBOUNDARY);
    polygon(&s, {{8, 1}, {9, 9}, {2, 8}}, POLYGON_NOBOUNDARY);
    raster_surface whole(9, 9);
    GpiSetMix(&whole, FM_INVERT);
    polygon(&whole, {{0, 0}, {8, 1}, {9, 9}, {2, 8}}, POLYGON_NOBOUNDARY);
    EXPECT_EQ(picture(s), picture(whole));
    EXPECT_GT(count_non_black(s), 30);
}

TEST(raster_surface, several_polygons_of_one_call_start_at_the_current_position) {
    raster_surface s(6, 6);
    GpiSetColor(&s, CLR_GREEN);
    POINTL first[] = {{2, 0}, {2, 2}, {0, 2}};
    POINTL second[] = {{5, 0}, {5, 1}};
    POLYGON list[] = {{3, first}, {2, second}};
    move_to(&s, 0, 0);
    GpiPolygons(&s, 2, list, POLYGON_NOBOUNDARY, POLYGON_EXCL);
    EXPECT_EQ(picture(s), rows({"......", "......", "......", "......", "ff....", "fffff."}));
}

// The figures of the invert tests, each drawn from scratch by one call.
struct figure {
    const char* name;
    LONG line_type;
    std::function<void(HPS)> draw;
};

std::vector<figure> invert_figures() {
    auto quad = [](std::vector<POINTL> p, ULONG options) { return [=](HPS ps) { polygon(ps, p, options); }; };
    return {
        {"line", LINETYPE_DEFAULT, [](HPS ps) { line(ps, 1, 1, 10, 6); }},
        {"dotted line", LINETYPE_ALTERNATE, [](HPS ps) { line(ps, 0, 11, 11, 2); }},
        {"line from far outside", LINETYPE_DEFAULT, [](HPS ps) { line(ps, -far_out, -3, far_out, 14); }},
        {"box outline", LINETYPE_DEFAULT, [](HPS ps) { box(ps, DRO_OUTLINE, 1, 1, 9, 7); }},
        {"dotted box outline (rubber band)", LINETYPE_ALTERNATE, [](HPS ps) { box(ps, DRO_OUTLINE, 9, 10, 2, 1); }},
        {"box fill", LINETYPE_DEFAULT, [](HPS ps) { box(ps, DRO_FILL, 2, 3, 8, 9); }},
        {"box outline and fill", LINETYPE_DEFAULT, [](HPS ps) { box(ps, DRO_OUTLINEFILL, 0, 0, 6, 4); }},
        {"dotted box outline and fill", LINETYPE_ALTERNATE, [](HPS ps) { box(ps, DRO_OUTLINEFILL, 1, 2, 7, 9); }},
        {"far box", LINETYPE_DEFAULT, [](HPS ps) { box(ps, DRO_OUTLINEFILL, -far_out, 3, far_out, far_out); }},
        {"outlined quad", LINETYPE_DEFAULT, quad({{1, 1}, {9, 2}, {10, 9}, {2, 8}}, POLYGON_BOUNDARY)},
        {"dotted outlined quad", LINETYPE_ALTERNATE, quad({{1, 1}, {9, 2}, {10, 9}, {2, 8}}, POLYGON_BOUNDARY)},
        {"filled quad", LINETYPE_DEFAULT, quad({{1, 1}, {9, 2}, {10, 9}, {2, 8}}, POLYGON_NOBOUNDARY)},
        {"tiny outlined quad", LINETYPE_DEFAULT, quad({{4, 4}, {5, 4}, {5, 6}, {4, 5}}, POLYGON_BOUNDARY)},
        {"collinear outlined quad", LINETYPE_DEFAULT, quad({{1, 1}, {4, 4}, {7, 7}, {4, 4}}, POLYGON_BOUNDARY)},
        {"bow tie with boundary", LINETYPE_DEFAULT, quad({{0, 0}, {11, 11}, {11, 0}, {0, 11}}, POLYGON_BOUNDARY)},
        {"far outlined triangle", LINETYPE_DEFAULT,
         quad({{-far_out, -far_out}, {far_out, 5}, {3, far_out}}, POLYGON_BOUNDARY)},
    };
}

TEST(raster_surface, inverting_a_figure_twice_restores_the_picture) {
    for (const figure& f : invert_figures()) {
        SCOPED_TRACE(f.name);
        raster_surface s(12, 12);
        fill_background(s);
        const std::vector<uint32_t> before = s.buffer();
        GpiSetMix(&s, FM_INVERT);
        GpiSetLineType(&s, f.line_type);
        f.draw(&s);
        EXPECT_NE(s.buffer(), before);
        f.draw(&s);
        EXPECT_EQ(s.buffer(), before);
    }
}

// An inverted figure changes exactly the pixels that painting it lights: a pixel
// touched twice in one call would be missing.
TEST(raster_surface, inverting_changes_each_pixel_of_the_figure_once) {
    for (const figure& f : invert_figures()) {
        SCOPED_TRACE(f.name);
        raster_surface painted(12, 12), inverted(12, 12);
        for (raster_surface* s : {&painted, &inverted}) {
            GpiSetColor(s, CLR_WHITE);
            GpiSetLineType(s, f.line_type);
        }
        GpiSetMix(&inverted, FM_INVERT);
        f.draw(&painted);
        f.draw(&inverted);
        EXPECT_EQ(picture(inverted), picture(painted));
    }
}

TEST(raster_surface, dense_patterns_are_graded_from_dense_to_sparse) {
    int previous = 64 * 64 + 1;
    for (LONG pattern = PATSYM_DENSE1; pattern <= PATSYM_DENSE8; ++pattern) {
        SCOPED_TRACE(pattern);
        raster_surface s(64, 64);
        GpiSetPattern(&s, pattern);
        box(&s, DRO_FILL, 0, 0, 63, 63);
        const int lit = count_non_black(s);
        EXPECT_LT(lit, previous);
        previous = lit;
        if (pattern == PATSYM_DENSE1) {
            EXPECT_EQ(lit, 64 * 64 * 7 / 8);
        }
        if (pattern == PATSYM_DENSE8) {
            EXPECT_EQ(lit, 64 * 64 / 8);
        }
    }
    for (LONG solid : {PATSYM_DEFAULT, PATSYM_SOLID}) {
        raster_surface s(8, 8);
        GpiSetPattern(&s, solid);
        box(&s, DRO_FILL, 0, 0, 7, 7);
        EXPECT_EQ(count_non_black(s), 64);
    }
}

// Patterns are tied to device pixels, so patterned neighbours join without a seam.
TEST(raster_surface, patterns_are_anchored_to_device_coordinates) {
    raster_surface whole(16, 16), pieces(16, 16);
    for (raster_surface* s : {&whole, &pieces}) GpiSetPattern(s, PATSYM_DENSE3);
    box(&whole, DRO_FILL, 0, 0, 15, 15);
    polygon(&pieces, {{0, 0}, {7, 0}, {3, 16}, {0, 16}}, POLYGON_NOBOUNDARY);
    polygon(&pieces, {{7, 0}, {16, 0}, {16, 16}, {3, 16}}, POLYGON_NOBOUNDARY);
    EXPECT_EQ(picture(pieces), picture(whole));
}

TEST(raster_surface, back_mix_decides_the_pixels_a_pattern_leaves_off) {
    for (LONG back_mix : {BM_LEAVEALONE, BM_OVERPAINT}) {
        SCOPED_TRACE(back_mix);
        raster_surface s(8, 8);
        fill_background(s);
        const std::vector<uint32_t> before = s.buffer();
        GpiSetColor(&s, CLR_GREEN);
        GpiSetBackColor(&s, CLR_RED);
        GpiSetBackMix(&s, back_mix);
        GpiSetPattern(&s, PATSYM_DENSE4);
        box(&s, DRO_FILL, 0, 0, 7, 7);
        int on = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            if (s.buffer()[i] == green) {
                ++on;
                continue;
            }
            EXPECT_EQ(s.buffer()[i], back_mix == BM_OVERPAINT ? red : before[i]);
        }
        EXPECT_EQ(on, 32);
    }
}

TEST(raster_surface, set_color_sets_lines_and_areas_but_area_colour_only_areas) {
    raster_surface s(4, 4);
    GpiSetColor(&s, CLR_RED);
    AREABUNDLE area;
    area.lColor = CLR_GREEN;
    GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
    box(&s, DRO_OUTLINEFILL, 0, 0, 3, 3);
    EXPECT_EQ(picture(s), rows({"oooo", "offo", "offo", "oooo"}));
    GpiSetColor(&s, CLR_GREEN);
    box(&s, DRO_OUTLINEFILL, 0, 0, 3, 3);
    EXPECT_EQ(picture(s), rows({"ffff", "ffff", "ffff", "ffff"}));
    EXPECT_EQ(s.color(), CLR_GREEN);
}

TEST(raster_surface, fill_rect_leaves_out_the_right_and_top_edges) {
    raster_surface s(5, 4);
    RECTL r{1, 1, 4, 3};
    WinFillRect(&s, &r, CLR_GREEN);
    EXPECT_EQ(picture(s), rows({".....", ".fff.", ".fff.", "....."}));
    RECTL everything{-far_out, -far_out, far_out, far_out};
    WinFillRect(&s, &everything, CLR_RED);
    EXPECT_EQ(picture(s), rows({"ooooo", "ooooo", "ooooo", "ooooo"}));
    GpiErase(&s);
    EXPECT_EQ(count_non_black(s), 0);
}

TEST(raster_surface, figures_far_outside_draw_only_their_visible_part) {
    struct far_figure {
        const char* name;
        std::function<void(HPS)> draw;
        std::string expected;
    };
    const far_figure cases[] = {
        {"huge box outline", [](HPS ps) { box(ps, DRO_OUTLINE, -far_out, -far_out, far_out, far_out); },
         rows({"...", "...", "..."})},
        {"huge box fill", [](HPS ps) { box(ps, DRO_FILL, -far_out, -far_out, far_out, far_out); },
         rows({"###", "###", "###"})},
        {"box with one border row inside", [](HPS ps) { box(ps, DRO_OUTLINE, -far_out, 1, far_out, far_out); },
         rows({"...", "###", "..."})},
        {"huge triangle", [](HPS ps) { polygon(ps, {{-far_out, -far_out}, {far_out, -far_out}, {0, far_out}}, 1); },
         rows({"###", "###", "###"})},
        {"triangle beside the picture",
         [](HPS ps) { polygon(ps, {{-far_out, -far_out}, {-far_out, far_out}, {-1, 0}}, POLYGON_BOUNDARY); },
         rows({"...", "...", "..."})},
        {"extreme coordinates",
         [](HPS ps) {
             polygon(ps, {{-2147483647 - 1, -2147483647 - 1}, {2147483647, -2147483647 - 1}, {2147483647, 2147483647}},
                     POLYGON_BOUNDARY);
         },
         rows({"..#", ".##", "###"})},
    };
    for (const far_figure& c : cases) {
        SCOPED_TRACE(c.name);
        raster_surface s(3, 3);
        GpiSetColor(&s, CLR_WHITE);
        c.draw(&s);
        EXPECT_EQ(picture(s), c.expected);
    }
}

TEST(raster_surface, an_empty_surface_draws_nothing) {
    raster_surface s(0, 0);
    line(&s, -5, -5, 5, 5);
    box(&s, DRO_OUTLINEFILL, -5, -5, 5, 5);
    polygon(&s, {{0, 0}, {4, 0}, {0, 4}}, POLYGON_BOUNDARY);
    RECTL r{0, 0, 4, 4};
    WinFillRect(&s, &r, CLR_RED);
    EXPECT_TRUE(s.buffer().empty());
}

}  // namespace
