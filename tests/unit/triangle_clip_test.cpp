// Lit triangles and depth lines cut to the clip box: the cut pieces fill exactly the
// pixels of the whole triangles that lie in the box, in the same colours, and the lit
// view in box mode leaves everything outside the box as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "platform/raster/raster_surface.h"
#include "render/device_mapping.h"
#include "render/shaded_scene.h"
#include "render/triangle_clip.h"

namespace {

// Stands for a pixel nothing has drawn on. The tests tell drawn from undrawn by comparing with it,
// so a corner colour that gives exactly this value would count as a gap.
constexpr uint32_t marker = 0xFF123456;
constexpr int side = 40;
// Pixels 10..29 across and 12..25 up.
const device_box box{10, 12, 30, 26};

// Repeats the numbers of the box above, with the right and top sides excluded: 20 x 14 = 280
// pixels. The two must be changed together.
bool in_box(int x, int y) { return x >= 10 && x < 30 && y >= 12 && y < 26; }

// Each call draws on a fresh surface, so neither colour nor depth of one set of triangles can
// affect another. The result runs row by row: pixel (x, y) is at y * side + x.
std::vector<uint32_t> fill(const std::vector<shaded_vertex>& corners) {
    raster_surface s(side, side);
    std::fill(s.pixels(), s.pixels() + side * side, marker);
    s.begin_depth_pass();
    s.shaded_triangles(corners.size() / 3, corners.data());
    s.end_depth_pass();
    std::vector<uint32_t> out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) out.push_back(s.pixel(x, y));
    return out;
}

// Compares the three low bytes one by one and ignores the top one. One step of difference is let
// through, since colours interpolated from cut corners may round differently: 0x10 matches 0x11
// but not 0x12.
bool near_colour(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
}

shaded_vertex corner(float x, float y, float w, float r, float g, float b) { return {x, y, w, r, g, b}; }

// A mesh of cells over [x0, x1] x [y0, y1], corners moved a little and at varying depth,
// two triangles per cell, as the lit view hands a surface over.
std::vector<shaded_vertex> mesh(float x0, float y0, float x1, float y1, int cells) {
    // The fixed seed makes equal arguments give the same mesh on each call, so a failing pixel can
    // be found again.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), w(0.2f, 1.0f), c(0.0f, 255.0f);
    const int n = cells + 1;
    std::vector<shaded_vertex> points(size_t(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Points on the rim are not moved, so the mesh keeps a straight outline and covers its
            // whole rectangle. Inside, 17 cells over 34 x 31 pixels are about 2 x 1.8 wide, and
            // shifts of at most 0.3 keep neighbouring points in order.
            const bool edge = i == 0 || j == 0 || i == cells || j == cells;
            const float x = x0 + (x1 - x0) * float(i) / float(cells) + (edge ? 0.0f : jitter(random));
            const float y = y0 + (y1 - y0) * float(j) / float(cells) + (edge ? 0.0f : jitter(random));
            points[size_t(i * n + j)] = corner(x, y, w(random), c(random), c(random), c(random));
        }
    std::vector<shaded_vertex> out;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const shaded_vertex &a = points[size_t(i * n + j)], &b = points[size_t((i + 1) * n + j)],
                                &c2 = points[size_t((i + 1) * n + j + 1)], &d = points[size_t(i * n + j + 1)];
            // Both triangles share the diagonal from a to c2, so they meet without a gap inside
            // the cell.
            out.insert(out.end(), {a, b, c2, a, c2, d});
        }
    return out;
}

struct clip_case {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<shaded_vertex> corners;
};

class triangle_clip_test : public ::testing::TestWithParam<clip_case> {};

TEST_P(triangle_clip_test, pieces_fill_the_pixels_of_the_whole_triangles_inside_the_box) {
    const std::vector<shaded_vertex>& whole = GetParam().corners;
    std::vector<shaded_vertex> pieces;
    clip_triangles_to_box(box, whole.size() / 3, whole.data(), pieces);
    const std::vector<uint32_t> full = fill(whole), cut = fill(pieces);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t k = size_t(y * side + x);
            if (!in_box(x, y)) {
                EXPECT_EQ(cut[k], marker) << x << "," << y;
            } else {
                // Checks coverage both ways: a cut may neither lose a pixel of the whole triangle
                // nor add one. Where both are undrawn, the colour check below compares marker with
                // marker and passes.
                EXPECT_EQ(cut[k] == marker, full[k] == marker) << x << "," << y;
                EXPECT_TRUE(near_colour(cut[k], full[k])) << x << "," << y << std::hex << " " << cut[k] << " " << full[k];
            }
        }
}

// The cases differ in how many sides cut the triangle. In across_a_corner only (25, 20) is inside;
// the piece runs through about (30, 20.8), the box corner (30, 26) and (27.7, 26), so three
// corners become four. In box_within_the_triangle no corner is inside and the piece is the box
// itself.
INSTANTIATE_TEST_SUITE_P(
    shapes, triangle_clip_test,
    ::testing::Values(
        clip_case{"inside", {corner(12, 13, 1, 255, 0, 0), corner(28, 14, 0.5f, 0, 255, 0), corner(15, 25, 0.2f, 0, 0, 255)}},
        clip_case{"outside", {corner(1, 1, 1, 255, 0, 0), corner(8, 1, 1, 255, 0, 0), corner(1, 30, 1, 255, 0, 0)}},
        clip_case{"across_one_side", {corner(2, 14, 1, 255, 0, 0), corner(20, 15, 0.3f, 0, 255, 0), corner(5, 24, 0.6f, 0, 0, 255)}},
        clip_case{"across_a_corner", {corner(25, 20, 0.9f, 200, 10, 0), corner(38, 22, 0.2f, 0, 200, 50), corner(33, 38, 0.5f, 90, 0, 255)}},
        clip_case{"box_within_the_triangle", {corner(-10, 2, 1, 255, 255, 0), corner(60, 5, 0.1f, 0, 255, 255), corner(15, 60, 0.4f, 255, 0, 255)}},
        clip_case{"mesh_over_the_box", mesh(3.0f, 4.0f, 37.0f, 35.0f, 17)}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares with the box itself and not with the uncut picture, so a gap along a seam between
// separately cut neighbours fails even if the whole mesh had it too.
TEST(triangle_clip, mesh_over_the_box_leaves_no_pixel_of_it_uncovered) {
    const std::vector<shaded_vertex> whole = mesh(3.0f, 4.0f, 37.0f, 35.0f, 17);
    std::vector<shaded_vertex> pieces;
    clip_triangles_to_box(box, whole.size() / 3, whole.data(), pieces);
    const std::vector<uint32_t> cut = fill(pieces);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) EXPECT_EQ(cut[size_t(y * side + x)] != marker, in_box(x, y)) << x << "," << y;
}

TEST(triangle_clip, corners_behind_the_eye_or_an_empty_box_give_nothing) {
    // One corner with w of 0 is enough to drop the whole triangle, though the other two are valid
    // and all three lie inside the box.
    const shaded_vertex behind[3] = {corner(12, 13, 0, 255, 0, 0), corner(28, 14, 1, 0, 255, 0),
                                     corner(15, 25, 1, 0, 0, 255)};
    std::vector<shaded_vertex> pieces;
    clip_triangles_to_box(box, 1, behind, pieces);
    const shaded_vertex fine[3] = {corner(12, 13, 1, 255, 0, 0), corner(28, 14, 1, 0, 255, 0),
                                   corner(15, 25, 1, 0, 0, 255)};
    // Left and right are both 20, so the box has height but no width.
    clip_triangles_to_box(device_box{20, 20, 20, 30}, 1, fine, pieces);
    EXPECT_TRUE(pieces.empty());
}

struct line_case {
    const char* name;
    depth_point a, b;
    bool kept;
};

class depth_line_clip_test : public ::testing::TestWithParam<line_case> {};

TEST_P(depth_line_clip_test, line_is_cut_to_the_box_with_w_along_it) {
    const line_case& c = GetParam();
    // The ends are cut in place, so work is done on copies; the uncut ends in c are needed below
    // to work out the expected w.
    depth_point a = c.a, b = c.b;
    ASSERT_EQ(clip_depth_line_to_box(box, a, b), c.kept);
    if (!c.kept) return;
    for (const depth_point& p : {a, b}) {
        // Truncation makes the far sides exclusive: an end at x = 29.99 passes, one at exactly 30
        // fails.
        EXPECT_TRUE(in_box(int(p.x), int(p.y))) << p.x << "," << p.y;
        // w is affine in device space along the line.
        const float t = std::abs(c.b.x - c.a.x) > std::abs(c.b.y - c.a.y) ? (p.x - c.a.x) / (c.b.x - c.a.x)
                                                                            : (p.y - c.a.y) / (c.b.y - c.a.y);
        // The fraction t is taken along the longer axis, which avoids dividing by zero on level or
        // upright lines. For "across", the end cut at y = 12 has t = 12 / 40 = 0.3 and w = 1 -
        // 0.75 * 0.3 = 0.775.
        EXPECT_NEAR(p.w, c.a.w + (c.b.w - c.a.w) * t, 1e-5f);
    }
}

// The line out_through_the_top_right rises 0.6 per pixel and so meets both far sides at once, at
// (30, 26), where t = 0.4 and w = 0.7. The line "beside" passes above the box at y = 30.
INSTANTIATE_TEST_SUITE_P(
    lines, depth_line_clip_test,
    ::testing::Values(line_case{"inside", {11, 13, 1}, {28, 24, 0.5f}, true},
                      line_case{"across", {0, 0, 1}, {40, 40, 0.25f}, true},
                      line_case{"out_through_the_top_right", {20, 20, 0.5f}, {45, 35, 1}, true},
                      line_case{"beside", {0, 30, 1}, {40, 30, 1}, false},
                      line_case{"not_finite", {NAN, 20, 1}, {20, 20, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class lit_box_test : public geometry_test {};

TEST_F(lit_box_test, lit_view_in_box_mode_draws_only_inside_the_box) {
    model& m = build_demo(6, 40, 40);  // the ripple
    m.active = 1;
    m.cover_surf = 1;
    m.wire_box = 1;  // its back grid and near edges are depth lines, cut like the surface
    // Letters and labels stand at their cut ends and may reach past the box, as in the
    // other views.
    m.body_axes = 0;
    m.num_labels = 0;
    raster_surface surface(320, 240);
    draw_on(surface, 320, 240);
    // Refilling before each picture also catches a background clear that reaches past the box, not
    // just stray triangles or lines.
    auto draw = [&] {
        std::fill(surface.pixels(), surface.pixels() + 320 * 240, marker);
        draw_lit(m);
    };
    // These limits are inclusive, unlike those of device_box: 100..199 by 80..159 is 100 x 80
    // pixels.
    scene.box_mode = 1;
    scene.clip_box[clip_left] = 100;
    scene.clip_box[clip_right] = 199;
    scene.clip_box[clip_bottom] = 80;
    scene.clip_box[clip_top] = 159;
    draw();
    int lit_inside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 100 && x <= 199 && y >= 80 && y <= 159;
            const uint32_t p = surface.pixel(x, y);
            if (!inside) {
                EXPECT_EQ(p, marker) << x << "," << y;
            }
            // Black background counts as not lit, so clearing the box alone adds nothing here.
            lit_inside += inside && p != marker && p != 0xFF000000;
        }
    // At least a quarter of the 8000 box pixels must be lit; otherwise a view that drew nothing
    // would pass the check outside the box.
    EXPECT_GT(lit_inside, 100 * 80 / 4);
    // Without the box the same surface reaches beyond it.
    scene.box_mode = 0;
    draw();
    int beyond = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) beyond += !(x >= 100 && x <= 199 && y >= 80 && y <= 159) && surface.pixel(x, y) != 0xFF000000;
    EXPECT_GT(beyond, 0);
}

}  // namespace

namespace {

class lit_storage_test : public geometry_test {};

// The lit view keeps its triangle and point storage between pictures: a picture after
// one of a larger mesh must show nothing of it.
TEST_F(lit_storage_test, picture_after_a_larger_mesh_is_the_picture_drawn_before_it) {
    // The surface and the kept storage outlive all three pictures, so anything left over from one
    // is there when the next is drawn.
    raster_surface surface(320, 240);
    draw_on(surface, 320, 240);
    shaded_storage kept;
    auto draw = [&](int slot, int32_t cells) {
        model& m = build_demo(slot, cells, cells);
        m.active = 1;
        m.cover_surf = 1;
        picture_style st;
        st.shaded = true;
        compute_scale(scene, view_half_width);
        shaded_picture pic = begin_shaded_picture(scene, st, view_state.screen_dist, &kept);
        add_shaded_model(pic, scene, m, false);
        draw_shaded_models(pic, scene, false);
        end_shaded_picture(pic, scene, false);
        // The lambda returns by value, so each picture is a copy that later drawing on the same
        // surface does not change.
        return surface.buffer();
    };
    const std::vector<uint32_t> sphere = draw(2, 12);
    const std::vector<uint32_t> ripple = draw(6, 60);
    // Makes sure the larger mesh really changed the picture; if both were alike, the last
    // comparison would prove nothing.
    EXPECT_NE(ripple, sphere);
    EXPECT_EQ(draw(2, 12), sphere);
}

}  // namespace
