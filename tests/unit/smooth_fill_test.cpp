// Lit triangles drawn with smooth edges through the raster surface's depth buffer, on
// tiny pictures: shaded edges, an unchanged inside, hues kept on both sides of an
// intersection, and lines hidden by a surface that covers part of a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/raster_surface.h"

namespace {

constexpr uint32_t black = 0xFF000000;
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t blue = 0xFF0000FF;

shaded_vertex corner(float x, float y, float w, float r, float g, float b) { return {x, y, w, r, g, b}; }

int red_of(uint32_t p) { return int((p >> 16) & 0xFF); }
int blue_of(uint32_t p) { return int(p & 0xFF); }

// Distance from (x, y) to the segment a-b.
double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A red triangle with slanting edges, shaded from dark on the left to bright on the
// right so that its inside is no flat colour, over what lies behind it.
struct slanted_triangle {
    float x[3] = {3.2f, 36.7f, 14.9f};
    float y[3] = {2.6f, 9.3f, 29.8f};
    std::vector<shaded_vertex> corners() const {
        std::vector<shaded_vertex> v;
        for (int k = 0; k < 3; ++k) v.push_back(corner(x[k], y[k], 0.5f, 40.0f + 5.5f * x[k], 0, 0));
        return v;
    }
    double edge_distance(int px, int py) const {
        double d = 1e9;
        for (int k = 0; k < 3; ++k)
            d = std::min(d, segment_distance(px + 0.5, py + 0.5, x[k], y[k], x[(k + 1) % 3], y[(k + 1) % 3]));
        return d;
    }
};

struct behind_case {
    const char* name;
    bool wall;  // a blue wall farther away, drawn in the same call, else the background
};

void PrintTo(const behind_case& c, std::ostream* os) { *os << c.name; }

class smooth_outline_test : public ::testing::TestWithParam<behind_case> {};

TEST_P(smooth_outline_test, edge_pixels_are_shaded_and_no_pixel_a_pixel_away_from_an_edge_changes) {
    const slanted_triangle tri;
    auto draw = [&](bool smooth) {
        raster_surface s(40, 32);
        s.set_smooth_edges(smooth);
        s.begin_depth_pass();
        std::vector<shaded_vertex> all;
        if (GetParam().wall) {
            const shaded_vertex a = corner(0, 0, 0.2f, 0, 0, 255), b = corner(40, 0, 0.2f, 0, 0, 255),
                                c = corner(40, 32, 0.2f, 0, 0, 255), d = corner(0, 32, 0.2f, 0, 0, 255);
            all = {a, b, c, a, c, d};
        }
        const std::vector<shaded_vertex> t = tri.corners();
        all.insert(all.end(), t.begin(), t.end());
        s.shaded_triangles(all.size() / 3, all.data());
        s.end_depth_pass();
        return s;
    };
    const raster_surface stepped = draw(false), smooth = draw(true);
    const uint32_t behind = GetParam().wall ? blue : black;
    int shaded = 0, changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = smooth.pixel(x, y), q = stepped.pixel(x, y);
            // Stepped: the triangle's own red or what lies behind, never both.
            EXPECT_TRUE(q == behind || blue_of(q) == 0) << x << "," << y;
            if (p == q) continue;
            ++changed;
            EXPECT_LT(tri.edge_distance(x, y), 1.0) << x << "," << y;
            // Shared between the triangle and what lies behind it.
            if (red_of(p) > 0 && (GetParam().wall ? blue_of(p) > 0 : red_of(p) < red_of(q) || q == behind))
                ++shaded;
        }
    // The three edges are about 100 pixels long together.
    EXPECT_GT(shaded, 60) << changed;
}

INSTANTIATE_TEST_SUITE_P(behind, smooth_outline_test,
                         ::testing::Values(behind_case{"background", false}, behind_case{"farther_surface", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pixels that smooth edges change where a flat triangle of colour `front` lies in
// front of a farther wall of colour `wall`, or of the background when `wall` is 0.
std::vector<bool> changed_pixels(uint32_t front, uint32_t wall) {
    const slanted_triangle tri;
    auto at = [](float x, float y, float w, uint32_t rgb) {
        return corner(x, y, w, float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF));
    };
    auto draw = [&](bool smooth) {
        raster_surface s(40, 32);
        s.set_smooth_edges(smooth);
        s.begin_depth_pass();
        std::vector<shaded_vertex> all;
        if (wall != 0) {
            const shaded_vertex a = at(0, 0, 0.2f, wall), b = at(40, 0, 0.2f, wall), c = at(40, 32, 0.2f, wall),
                                d = at(0, 32, 0.2f, wall);
            all = {a, b, c, a, c, d};
        }
        for (int k = 0; k < 3; ++k) all.push_back(at(tri.x[k], tri.y[k], 0.5f, front));
        s.shaded_triangles(all.size() / 3, all.data());
        return s.buffer();
    };
    const std::vector<uint32_t> stepped = draw(false), smooth = draw(true);
    std::vector<bool> changed(stepped.size());
    for (size_t k = 0; k < stepped.size(); ++k) changed[k] = stepped[k] != smooth[k];
    return changed;
}

struct low_contrast_case {
    const char* name;
    uint32_t front, wall;
};

void PrintTo(const low_contrast_case& c, std::ostream* os) { *os << c.name; }

class low_contrast_edge_test : public ::testing::TestWithParam<low_contrast_case> {};

TEST_P(low_contrast_edge_test, is_shaded_where_an_edge_between_contrasting_colours_is) {
    // The shares of a pixel differ by too little in colour to tell an edge from shading;
    // which samples the triangle covers, and their depths, tell it.
    const std::vector<bool> contrasting = changed_pixels(0xFFC80000, 0xFF0000FF);
    EXPECT_GT(std::count(contrasting.begin(), contrasting.end(), true), 60);
    EXPECT_EQ(changed_pixels(GetParam().front, GetParam().wall), contrasting);
}

INSTANTIATE_TEST_SUITE_P(edges, low_contrast_edge_test,
                         ::testing::Values(low_contrast_case{"over_a_surface_of_nearly_its_colour", 0xFFC80000, 0xFFB40000},
                                           low_contrast_case{"dark_surface_on_the_background", 0xFF190000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(smooth_fill, two_intersecting_surfaces_keep_each_hue_on_its_side_and_share_the_curve) {
    // A blue square at w = 0.5 and a red one tilted through it: w = 0.5 on the slanted
    // line x + y / 2 = 20, red nearer to its right, blue to its left.
    auto red_w = [](float x, float y) { return 0.5f + 0.01f * (x + 0.5f * y - 20.0f); };
    std::vector<shaded_vertex> all;
    const float xs[4] = {0, 40, 40, 0}, ys[4] = {0, 0, 30, 30};
    shaded_vertex b[4], r[4];
    for (int k = 0; k < 4; ++k) {
        b[k] = corner(xs[k], ys[k], 0.5f, 0, 0, 255);
        r[k] = corner(xs[k], ys[k], red_w(xs[k], ys[k]), 255, 0, 0);
    }
    all = {b[0], b[1], b[2], b[0], b[2], b[3], r[0], r[1], r[2], r[0], r[2], r[3]};
    raster_surface s(40, 30);
    s.set_smooth_edges(true);
    s.begin_depth_pass();
    s.shaded_triangles(all.size() / 3, all.data());
    s.end_depth_pass();
    int shared = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = s.pixel(x, y);
            // Signed distance of the pixel centre from the line, in pixels.
            const double d = (x + 0.5 + 0.5 * (y + 0.5) - 20.0) / std::hypot(1.0, 0.5);
            if (d > 1.0) {
                EXPECT_EQ(p, red) << x << "," << y;
            } else if (d < -1.0) {
                EXPECT_EQ(p, blue) << x << "," << y;
            }
            shared += red_of(p) > 0 && blue_of(p) > 0;
        }
    // The line crosses 30 rows.
    EXPECT_GE(shared, 20);
}

TEST(smooth_fill, lines_behind_a_surface_covering_part_of_a_pixel_stay_hidden) {
    // The wall's left edge at x = 5.75 misses the centre of column 5 but covers part of
    // it; a line behind the wall runs up that column.
    const depth_point behind[2] = {{5.5f, 0.5f, 0.4f}, {5.5f, 19.5f, 0.4f}};
    for (bool smooth : {false, true}) {
        raster_surface s(20, 20);
        s.set_smooth_edges(smooth);
        s.begin_depth_pass();
        const shaded_vertex a = corner(5.75f, 0, 0.5f, 0, 0, 255), b = corner(15, 0, 0.5f, 0, 0, 255),
                            c = corner(15, 20, 0.5f, 0, 0, 255), d = corner(5.75f, 20, 0.5f, 0, 0, 255);
        const shaded_vertex wall[6] = {a, b, c, a, c, d};
        s.shaded_triangles(2, wall);
        s.depth_lines(1, behind, red);
        s.end_depth_pass();
        for (int y = 2; y < 18; ++y) {
            const uint32_t edge = s.pixel(5, y);
            // Stepped, column 5 is background and the line shows there; smooth, the wall
            // holds part of it in front of the line.
            EXPECT_EQ(red_of(edge), smooth ? 0 : 255) << smooth << " " << y;
            EXPECT_EQ(blue_of(edge) > 0, smooth) << smooth << " " << y;
            EXPECT_EQ(s.pixel(8, y), blue) << smooth << " " << y;
        }
    }
}

std::vector<shaded_vertex> flat_square(float x0, float y0, float x1, float y1, float w, uint32_t rgb) {
    auto at = [&](float x, float y) {
        return corner(x, y, w, float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF));
    };
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y0), at(x1, y1), at(x0, y1)};
}

TEST(smooth_fill, a_farther_surface_drawn_later_shows_through_the_uncovered_share_of_an_edge) {
    // Each model is a fill of its own: the wall behind, drawn after the triangle, must
    // fill the shares of the triangle's edge pixels it leaves, as one fill of both does.
    const std::vector<shaded_vertex> wall = flat_square(0, 0, 40, 32, 0.2f, blue);
    std::vector<shaded_vertex> tri = slanted_triangle().corners();
    auto draw = [&](bool one_fill) {
        raster_surface s(40, 32);
        s.set_smooth_edges(true);
        s.begin_depth_pass();
        if (one_fill) {
            std::vector<shaded_vertex> all = wall;
            all.insert(all.end(), tri.begin(), tri.end());
            s.shaded_triangles(all.size() / 3, all.data());
        } else {
            s.shaded_triangles(1, tri.data());
            s.shaded_triangles(2, wall.data());
        }
        return s.buffer();
    };
    const std::vector<uint32_t> separate = draw(false);
    EXPECT_EQ(separate, draw(true));
    for (uint32_t p : separate) EXPECT_GT(blue_of(p) + red_of(p), 40) << std::hex << p;
}

TEST(smooth_fill, figures_drawn_between_two_fills_stay_where_the_second_does_not_reach) {
    raster_surface s(40, 20);
    s.set_smooth_edges(true);
    s.begin_depth_pass();
    const std::vector<shaded_vertex> left = flat_square(2.3f, 2.3f, 12.7f, 17.6f, 0.5f, blue);
    s.shaded_triangles(2, left.data());
    // Across the picture, through the second square's bounds above and below it.
    const depth_point across[2] = {{0.5f, 10.5f, 0.9f}, {39.5f, 10.5f, 0.9f}};
    s.depth_lines(1, across, 0xFFFFFFFF);
    // A triangle whose bounds take the line's pixels right of its slanting side.
    const shaded_vertex right[3] = {corner(24.2f, 2.4f, 0.5f, 0, 0, 255), corner(33.6f, 2.4f, 0.5f, 0, 0, 255),
                                    corner(24.2f, 17.7f, 0.5f, 0, 0, 255)};
    s.shaded_triangles(1, right);
    for (int x = 14; x < 23; ++x) EXPECT_EQ(s.pixel(x, 10), 0xFFFFFFFF) << x;
    for (int x = 30; x < 40; ++x) EXPECT_EQ(s.pixel(x, 10), 0xFFFFFFFF) << x;
    EXPECT_EQ(s.pixel(26, 10), blue);
}

TEST(smooth_fill, outside_a_depth_pass_triangles_stay_stepped) {
    // The colour bar is drawn after the depth pass: its bands keep their exact colours.
    const shaded_vertex t[3] = {corner(1.3f, 1.2f, 1, 255, 0, 0), corner(14.6f, 3.9f, 1, 255, 0, 0),
                                corner(4.1f, 14.7f, 1, 255, 0, 0)};
    raster_surface stepped(16, 16), smooth(16, 16);
    smooth.set_smooth_edges(true);
    stepped.shaded_triangles(1, t);
    smooth.shaded_triangles(1, t);
    EXPECT_EQ(smooth.buffer(), stepped.buffer());
}

}  // namespace
