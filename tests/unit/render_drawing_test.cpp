// Drawing the scene, checked on the operations a recording surface saw and on the
// pixels of tiny raster pictures: the view a model's options choose, the painter's
// order, the box in two halves, the labels, the axes, and what box clipping confines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.h"
#include "platform/parallel_loops.h"
#include "platform/pm_gpi.h"
#include "platform/raster/palette.h"
#include "platform/raster/raster_surface.h"
#include "recording_surface.h"
#include "render/axes.h"
#include "render/box_view.h"
#include "model/colour_names.h"
#include "model/mesh_construction.h"
#include "render/coordinate_labels.h"
#include "render/device_mapping.h"
#include "render/image_mesh.h"
#include "render/mesh_views.h"
#include "render/polygon_clip.h"
#include "render/scene_drawing.h"
#include "render/wire_box.h"
#include "view/projection.h"
#include "view/transform.h"
#include "kept_thread_count.h"

namespace {

// Draws small models through the render functions and compares what reached the surface with
// worked-out results, either as recorded operations or as raster pixels. A test sets up a model
// and its projection, has the scale computed into the shared scene, calls a drawer and then reads
// the surface back. Scene, eye and view half width live outside the fixture, so helper functions
// and tests change the same state. The order matters: the window size goes in before the scale,
// and the scale before anything is mapped to pixels. Tests that draw more than once clear the
// surface in between when they count or compare single pictures.
class render_test : public geometry_test {
protected:
    // The scene outlives this fixture object while the surface is one of its members, so the
    // pointer has to be set again for each test; a leftover one would point into a destroyed
    // fixture. The base set-up runs first so that the window and surface chosen here are the ones
    // that stay.
    void SetUp() override {
        geometry_test::SetUp();
        use_window(400, 300);
        scene.hps = &surface;
    }
    // Sets the size, the centre and a clip box smaller than the window: for 400 by 300 the centre
    // is (200, 150) and the box runs from 0 to 360 across and from 20 to 300 upward. The scale is
    // not touched, so after a change of window compute_scale has to run again before points are
    // mapped.
    void use_window(int16_t cx, int16_t cy) {
        scene.window_cx = cx;
        scene.window_cy = cy;
        scene.centre_x = cx / 2;
        scene.centre_y = cy / 2;
        scene.clip_box[clip_left] = 0;
        scene.clip_box[clip_right] = int16_t(cx - 40);
        scene.clip_box[clip_bottom] = 20;
        scene.clip_box[clip_top] = cy;
    }

    // A demo model built and reprojected as the program does, with all options off,
    // and the scene mapped to the device as a drawing pass maps it.
    model& demo(int k, int32_t nu, int32_t nv) {
        model& m = build_demo(k, nu, nv);
        reproject_model(m, reprojection::full);
        // The result is not checked here; tests that set an undefined half width afterwards call
        // compute_scale again themselves.
        compute_scale(scene, view_half_width);
        return m;
    }

    std::vector<surface_op> drawn(surface_op_kind kind) const { return surface.ops_of(kind); }

    recording_surface surface;
};

bool has_pixel_op(const recording_surface& r) { return r.drawing_count() > 0; }

// ---- device mapping ---------------------------------------------------------------

TEST_F(render_test, maps_image_points_with_whole_pixels_per_unit) {
    ASSERT_TRUE(compute_scale(scene, 1.5f));
    // Half the window height over the half width: 150 / 1.5 = 100 pixels per image unit.
    EXPECT_EQ(scene.scale, 100.0f);
    pdot p;
    p.img_x = 0.5f;
    p.img_y = -0.25f;
    POINTL d;
    ASSERT_TRUE(image_to_device(scene, p, d));
    // 200 + 0.5 * 100 = 250 and 150 - 0.25 * 100 = 125. Image y and device y grow in the same
    // direction, so the sign is kept.
    EXPECT_EQ(d, (POINTL{250, 125}));

    // Below one pixel per unit every point lands on the centre.
    ASSERT_TRUE(compute_scale(scene, 200.0f / 0.9f));
    p.img_x = 100;
    p.img_y = -80;
    // A very small scale is still a defined view, so both calls succeed. That differs from a half
    // width of zero, which is refused.
    ASSERT_TRUE(image_to_device(scene, p, d));
    EXPECT_EQ(d, (POINTL{200, 150}));
}

TEST_F(render_test, mapping_saturates_and_refuses_undefined_points) {
    ASSERT_TRUE(compute_scale(scene, 1.5f));
    pdot p;
    p.img_x = 1e30f;
    p.img_y = -1e30f;
    POINTL d{7, 7};
    ASSERT_TRUE(image_to_device(scene, p, d));
    EXPECT_EQ(d, (POINTL{INT32_MAX, INT32_MIN}));
    // The marker value is put back because the successful call above overwrote it. The last check
    // then shows that a refused point leaves the output as it was.
    d = POINTL{7, 7};
    p.img_x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(image_to_device(scene, p, d));
    p.img_x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(image_to_device(scene, p, d));
    EXPECT_EQ(d, (POINTL{7, 7}));

    // A refused half width must also reset the scale to 0, not leave the 100 from before. The
    // inverse mapping depends on this: it refuses to run on a zero scale.
    for (float undefined : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(compute_scale(scene, undefined)) << undefined;
        EXPECT_EQ(scene.scale, 0.0f);
        EXPECT_FALSE(device_to_image(scene, POINTL{3, 4}, p));
    }
}

TEST_F(render_test, first_zoom_fixes_the_magnification_for_the_run) {
    view_half_width = 1.5f;
    // The zoom magnification builds on the ordinary scale, so this has to come before
    // compute_zoom_scale.
    compute_scale(scene, view_half_width);  // 100 pixels per unit
    scene.zoom_rect[0] = 10;
    scene.zoom_rect[1] = 50;  // 40 wide: 400 * 100 / 40 = 1000
    scene.zoom_rect[2] = 30;
    scene.zoom_rect[3] = 0;   // 30 high: 300 * 100 / 30 = 1000
    compute_zoom_scale(scene);
    EXPECT_EQ(scene.zoom_scale, 1000.0f);
    pdot p;
    p.img_x = 0.1f + 0.001f;  // 0.1 is the cell's left side in image units
    p.img_y = 0.0f;
    POINTL d;
    ASSERT_TRUE(image_to_zoom_device(scene, p, d));
    // The zoomed picture starts at the cell's left side, 10 pixels / 100 = 0.1 image units. The
    // point lies 0.001 further right, and 0.001 * 1000 gives pixel 1; its y of 0 is the cell's
    // lower side and gives 0.
    EXPECT_EQ(d, (POINTL{1, 0}));

    scene.zoom_rect[1] = 20;  // a cell of another size keeps the first magnification
    compute_zoom_scale(scene);
    EXPECT_EQ(scene.zoom_scale, 1000.0f);
}

// ---- the view a model's options choose --------------------------------------------

struct view_case {
    // One combination of options with the colours it must lead to. The line colour is checked on
    // line operations for a wire frame and on the polygon outlines for the filled views.
    const char* name;
    int16_t active, cover_surf, hide_lines;
    LONG line_colour;   // colour of the mesh's lines or outlines
    LONG area_colour;   // fill of the cells; 0 for the wire frame
};

TEST_F(render_test, draw_model_picks_the_view_from_options_and_activity) {
    model& m = demo(2, 4, 4);
    // The covered view fills cells with the model's own colour, read here so that the table does
    // not depend on which colour the demo model was given.
    const LONG own = first_proj(m).colour;
    const view_case cases[] = {
        {"covered_wins_over_hidden_lines", 1, 1, 1, CLR_BLACK, own},
        {"hidden_lines", 1, 0, 1, CLR_BLUE, CLR_BLACK},
        {"active_wire_frame", 1, 0, 0, CLR_BLUE, 0},
        {"inactive_is_a_dark_blue_wire_frame_whatever_its_options", 0, 1, 1, CLR_DARKBLUE, 0},
        {"inactive_covered_is_a_wire_frame", 0, 1, 0, CLR_DARKBLUE, 0},
    };
    for (const view_case& c : cases) {
        m.active = c.active;
        m.cover_surf = c.cover_surf;
        m.hide_lines = c.hide_lines;
        surface.clear();
        draw_model(scene, m);
        const auto polygons = drawn(surface_op_kind::polygons);
        const auto lines = drawn(surface_op_kind::line);
        // The two kinds of view exclude each other: a wire frame may leave no polygon, and a
        // filled view no separate line, since its outlines come with the polygons. The check that
        // lines exist keeps the colour loop from passing on an empty list. A 4 by 4 grid has 16
        // cells, hence 16 polygons.
        if (c.area_colour == 0) {
            EXPECT_TRUE(polygons.empty()) << c.name;
            ASSERT_FALSE(lines.empty()) << c.name;
            for (const surface_op& op : lines) EXPECT_EQ(op.state.colour, c.line_colour) << c.name;
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
            ASSERT_EQ(polygons.size(), 16u) << c.name;
            for (const surface_op& op : polygons) {
                EXPECT_EQ(op.state.colour, c.line_colour) << c.name;
                EXPECT_EQ(op.state.area_colour, c.area_colour) << c.name;
                EXPECT_EQ(op.options, POLYGON_BOUNDARY) << c.name;
                EXPECT_EQ(op.model, POLYGON_EXCL) << c.name;
            }
        }
    }
}

TEST_F(render_test, wire_frame_leaves_out_lines_behind_the_eye_zoomed_frame_keeps_them) {
    model& m = demo(0, 2, 2);  // 12 grid lines and 4 diagonals
    // Dots are numbered from 1, so index 1 is the grid's first corner. Of the 12 grid lines the
    // two that end there drop out, which leaves 10; the diagonals are not drawn in either view.
    // The zoomed frame disregards the flag and gives 12.
    first_proj(m).pdots[1].flags |= behind_eye;  // corner (0, 0): two grid lines end there
    draw_wire_frame(scene, m);
    EXPECT_EQ(surface.count(surface_op_kind::line), 10u);

    surface.clear();
    scene.zoom_rect[0] = 0;
    scene.zoom_rect[1] = 40;
    scene.zoom_rect[2] = 0;
    scene.zoom_rect[3] = 30;
    compute_zoom_scale(scene);
    draw_zoomed_wire_frame(scene, m);
    EXPECT_EQ(surface.count(surface_op_kind::line), 12u);
}

// The moves and lines of the wire frame, in order, with the points they went to.
std::vector<std::pair<int, POINTL>> wire_strokes(const recording_surface& r) {
    std::vector<std::pair<int, POINTL>> strokes;
    // Moves are kept along with lines because a line records only its end point. Without the
    // moves, a stroke drawn in the opposite direction or from another start could go unnoticed.
    for (const surface_op& op : r.ops())
        if (op.kind == surface_op_kind::set_current_position || op.kind == surface_op_kind::line)
            strokes.emplace_back(int(op.kind), op.point);
    return strokes;
}

// A model built without its line table draws the wire frame from the grid: the same
// strokes, in the same order and direction, as from the table, for flat grids of one
// row or column of dots too, and with a dot behind the eye.
TEST_F(render_test, wire_frame_without_its_line_table_draws_the_tables_strokes) {
    struct grid_case {
        int32_t nu, nv;
        bool dot_behind_eye;
    };
    const grid_case cases[] = {{1, 1, false}, {2, 3, false}, {4, 1, false}, {1, 5, false}, {0, 3, false},
                               {3, 0, false}, {6, 5, false}, {6, 5, true}};
    for (const grid_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nu) + " x " + std::to_string(c.nv));
        std::vector<std::pair<int, POINTL>> strokes[2];
        for (const line_table_need need : {line_table_need::needed, line_table_need::not_drawn}) {
            // Both rounds build the same patch in slot 0 from an empty state, so the line table is
            // the only difference between them. Patch and grid size must be stored before
            // construct_model, which builds from them.
            clear_all_models();
            model& m = demo_models[0];
            m.patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[0]};
            first_body(m).nu = c.nu;
            first_body(m).nv = c.nv;
            construct_model(0, need);
            ASSERT_EQ(m.in_use, 1);
            reproject_model(m, reprojection::full);
            body_proj& p = first_proj(m);
            EXPECT_EQ(p.lines.empty(), need == line_table_need::not_drawn);
            // Row length is nv + 1 = 6 for the 6 by 5 grid, so this is dot 2 * 6 + 3 = 15, at grid
            // position (2, 2). It is an inner dot, so lines in both grid directions are affected.
            // The flag is set by hand once the projection is done.
            if (c.dot_behind_eye) p.pdots[(c.nv + 1) * 2 + 3].flags |= behind_eye;
            compute_scale(scene, view_half_width);
            surface.clear();
            draw_wire_frame(scene, m);
            // The comparison serves as the index: 0 holds the strokes from the table, 1 those from
            // the grid.
            strokes[need == line_table_need::not_drawn] = wire_strokes(surface);
        }
        const auto& from_table = strokes[0];
        ASSERT_FALSE(from_table.empty());
        const auto& from_grid = strokes[1];
        ASSERT_EQ(from_grid.size(), from_table.size());
        for (size_t k = 0; k < from_grid.size(); ++k) {
            EXPECT_EQ(from_grid[k].first, from_table[k].first) << k;
            EXPECT_EQ(from_grid[k].second, from_table[k].second) << k;
        }
    }
}

// Mean depth of the cell whose first corner maps to `start`.
float key_of_cell_at(const model& m, POINTL start) {
    // Finds the cell by mapping each possible first corner with the same function the drawer's
    // points are compared against, so pixel rounding agrees. The first match in grid order is
    // returned, which relies on first corners falling on different pixels. A result of -1 means no
    // cell starts there, and callers test for it before using the depth.
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const int32_t r = b.nv + 1;
    for (int32_t i = 0; i < b.nu; ++i)
        for (int32_t j = 0; j < b.nv; ++j) {
            const int32_t k = r * i + j + 1;
            POINTL d;
            if (image_to_device(scene, p.pdots[k], d) && d == start)
                return 0.25f * (p.pdots[k].depth + p.pdots[k + r].depth + p.pdots[k + r + 1].depth +
                                p.pdots[k + 1].depth);
        }
    return -1;
}

TEST_F(render_test, covered_view_draws_each_cell_once_farthest_first) {
    struct grid_case {
        int32_t nu, nv;
    };
    for (const grid_case g : {grid_case{1, 1}, grid_case{5, 3}}) {
        // A sphere patch: its cells lie at clearly different distances from the eye.
        model& m = build_demo(2, g.nu, g.nv, 0.2f, 2.8f, 0.3f, 2.9f);
        reproject_model(m, reprojection::full);
        compute_scale(scene, view_half_width);
        m.active = 1;
        surface.clear();
        draw_covered_view(scene, m);
        const auto polygons = drawn(surface_op_kind::polygons);
        ASSERT_EQ(polygons.size(), size_t(g.nu * g.nv));
        // Starting from infinity lets the first polygon pass whatever its depth. Equal depths are
        // allowed in succession; only a farther cell after a nearer one fails.
        float previous = std::numeric_limits<float>::infinity();
        for (const surface_op& op : polygons) {
            EXPECT_EQ(surface.polygon_points(op, 0).size(), 4u);
            // The position current when the polygon was drawn is its first corner, and that is
            // what leads back from a recorded operation to a cell.
            const float key = key_of_cell_at(m, op.state.position);
            ASSERT_GE(key, 0) << "a polygon that starts at no cell's first corner";
            EXPECT_LE(key, previous);
            previous = key;
        }
        clear_all_models();
    }
}

TEST_F(render_test, covered_cell_runs_through_its_corners_in_grid_order) {
    model& m = demo(2, 1, 1);
    m.active = 1;
    draw_covered_view(scene, m);
    const auto polygons = drawn(surface_op_kind::polygons);
    ASSERT_EQ(polygons.size(), 1u);
    const body_proj& p = first_proj(m);
    // Corners (0, 0), (1, 0), (1, 1), (0, 1) of the one cell are dots 1, 3, 4, 2.
    const int32_t dots[4] = {1, 3, 4, 2};
    POINTL corner[4];
    for (int c = 0; c < 4; ++c) ASSERT_TRUE(image_to_device(scene, p.pdots[dots[c]], corner[c]));
    EXPECT_EQ(polygons[0].state.position, corner[0]);
    const auto points = surface.polygon_points(polygons[0], 0);
    EXPECT_EQ(std::vector<POINTL>(points.begin(), points.end()),
              (std::vector<POINTL>{corner[0], corner[1], corner[2], corner[3]}));
}

// The cells of a mesh too large for one series of the surface, one by one: keys,
// index_sort, farthest first, each cell cut to the box when box_mode is 1.
std::vector<std::vector<POINTL>> cells_one_by_one(const scene_context& s, const model& m) {
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const int32_t r = b.nv + 1, n = p.n_dots;
    // Element 0 stays unused because dots, keys and sorted order all count from 1.
    std::vector<float> key(n + 1);
    std::vector<int32_t> order(n + 1);
    for (int32_t k = 1; k <= n; ++k) {
        // Dot k sits at row (k - 1) / r and column (k - 1) % r, and it starts a cell unless it is
        // in the last row or column. With nv = 3, r is 4 and dot 4 has column 3, so it starts
        // none. The test also protects the reads at k + r and k + r + 1, which would run past the
        // dots in the last row. Such dots still get a key, their own depth, because the sort
        // covers every index from 1 to n.
        const bool cell = (k - 1) / r < b.nu && (k - 1) % r < b.nv;
        key[k] = cell ? 0.25f * (p.pdots[k].depth + p.pdots[k + r].depth + p.pdots[k + r + 1].depth +
                                 p.pdots[k + 1].depth)
                      : p.pdots[k].depth;
    }
    index_sort(n, key.data(), order.data());
    std::vector<std::vector<POINTL>> cells;
    // Read from the end, since the sort puts the smallest depth first and the farthest cell has to
    // be painted first.
    for (int32_t at = n; at >= 1; --at) {
        const int32_t k = order[at];
        if ((k - 1) / r >= b.nu || (k - 1) % r >= b.nv) continue;
        polygon_buffer cell;
        const int32_t corners[4] = {k, k + r, k + r + 1, k + 1};
        bool mapped = true;
        // Once a corner fails, the remaining ones are not mapped, and the whole cell is dropped
        // below. A cell is never painted from only some of its corners.
        for (int c = 0; c < 4; ++c) mapped = mapped && image_to_device(s, p.pdots[corners[c]], cell.points[c]);
        if (!mapped) continue;
        cell.count = 4;
        // Starts as visible so that cells pass unchanged when clipping is off. Clipping can
        // replace the points, change their number or clear this flag; the count is checked as
        // well, so each stored cell has a first point that the caller can read.
        int16_t visible = 1;
        if (s.box_mode == 1) clip_polygon(s, cell, visible);
        if (visible == 1 && cell.count > 0) cells.emplace_back(cell.points, cell.points + cell.count);
    }
    return cells;
}

// Long series are built over the threads, a fixed place for every cell; what reaches the
// surface is still every painted cell once, farthest first, with nothing left of those
// the box cuts away.
TEST_F(render_test, covered_view_of_many_cells_hands_the_surface_every_cell_farthest_first) {
    // Declared ahead of the loops so that it lives through every change of the thread count in
    // this test.
    const kept_thread_count guard;
    model& m = demo(6, 300, 240);  // more cells than one series holds, clipped or not
    m.active = 1;
    scene.clip_box[clip_left] = 120;  // cuts through the middle of the ripple
    scene.clip_box[clip_bottom] = 110;
    for (int16_t box : {0, 1}) {
        scene.box_mode = box;
        // Worked out once per box mode and outside the thread loop, so one thread and four are
        // held to the same sequence. The grid has 300 * 240 = 72000 cells; requiring more than
        // 20000 makes sure that plenty remain even after the box has cut some away.
        const std::vector<std::vector<POINTL>> want = cells_one_by_one(scene, m);
        ASSERT_GT(want.size(), 20000u);
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "box_mode " << box << ", " << threads << " threads");
            set_thread_count(threads);
            surface.clear();
            draw_covered_view(scene, m);
            const auto polygons = drawn(surface_op_kind::polygons);
            ASSERT_EQ(polygons.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) {
                const auto points = surface.polygon_points(polygons[k], 0);
                ASSERT_EQ(polygons[k].state.position, want[k][0]) << "cell " << k;
                ASSERT_EQ(std::vector<POINTL>(points.begin(), points.end()), want[k]) << "cell " << k;
            }
        }
    }
}

// ---- the box ----------------------------------------------------------------------

TEST_F(render_test, solid_box_fills_all_faces_before_any_grid_line_and_frames_with_wire_box) {
    model& m = demo(2, 4, 4);
    m.solid_coord = 1;
    m.wire_box = 1;
    draw_model(scene, m);
    const auto& ops = surface.ops();
    // The first line's index starts at the number of operations, meaning none seen yet, so it is
    // set only once. The model is left inactive and is drawn as a wire frame, so the polygons
    // counted here come from the box's three back faces and not from the mesh.
    size_t polygons = 0, first_line = ops.size(), last_polygon = 0;
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].kind == surface_op_kind::polygons) {
            ++polygons;
            last_polygon = k;
            EXPECT_EQ(ops[k].state.area_colour, CLR_CYAN);
            EXPECT_EQ(ops[k].state.colour, CLR_DARKGRAY);
        }
        if (ops[k].kind == surface_op_kind::line && first_line == ops.size()) first_line = k;
    }
    EXPECT_EQ(polygons, 3u);
    EXPECT_LT(last_polygon, first_line);
    // The near-corner edges come last, after the mesh: three edges, each twice.
    size_t trailing_gray = 0;
    // Walks back from the last operation to the latest colour change, so only lines drawn in the
    // final colour are counted. The decrement inside the condition lets the unsigned index reach 0
    // and stop without reading before the first operation.
    for (size_t k = ops.size(); k-- > 0 && ops[k].kind != surface_op_kind::set_color;)
        if (ops[k].kind == surface_op_kind::line) ++trailing_gray;
    EXPECT_EQ(trailing_gray, 6u);
    EXPECT_EQ(ops.back().state.colour, CLR_DARKGRAY);
}

TEST_F(render_test, box_view_of_an_eye_straight_above_is_the_fourth_quadrant_up_case) {
    model& m = demo(2, 4, 4);
    eye.phi = 0.7f;
    // At theta 0 the eye is on the vertical axis and phi no longer changes where it is, so no
    // quadrant follows from its position. One case must still be chosen. The returned pointer is
    // compared by address: it has to be the model's own corner, not a copy.
    eye.theta = 0.0f;  // straight above the box centre
    box_view view;
    const pdot* near = analyse_box_view(eye, m, view);
    EXPECT_EQ(near, &m.box_pcorners[3]);
    EXPECT_EQ(std::vector<int16_t>(view.back_faces, view.back_faces + 3), (std::vector<int16_t>{0, 3, 4}));
    EXPECT_STREQ(view.label_place[0], "y_left");
}

// Labels of the wire box of a unit cube: bounds -1..1, the box 4 % wider.
model& cube(render_test&, model& m) {
    // The bounds are overwritten before setup_wire_box, which derives the box from them. The
    // projection is not renewed, which does not matter to the label texts.
    body& b = first_body(m);
    b.x_min = b.y_min = b.z_min = -1;
    b.x_max = b.y_max = b.z_max = 1;
    setup_wire_box(m);
    return m;
}

TEST_F(render_test, wire_box_labels_each_back_face_six_times_with_the_formatted_values) {
    model& m = demo(2, 2, 2);
    cube(*this, m);
    m.num_labels = 1;
    draw_wire_box_back(scene, m);
    const auto texts = drawn(surface_op_kind::char_string_at);
    // The margin is 4 % of the width 2 on each side, so the box runs from -1.08 to 1.08. Six
    // labels leave five steps of 2.16 / 5 = 0.432: -1.08, -0.648, -0.216 and so on, rounded to two
    // decimals and padded to 8 characters. The cube is the same along each axis, so the three
    // faces share this list.
    const std::vector<std::string> face = {"   -1.08", "   -0.65", "   -0.22", "    0.22", "    0.65", "    1.08"};
    ASSERT_EQ(texts.size(), 18u);
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(texts[k].text, face[k % 6]) << k;
        EXPECT_EQ(texts[k].state.colour, CLR_PALEGRAY);
        EXPECT_EQ(texts[k].value, 8);
    }
    // The drawers go on in dark gray, upright, with the full character box.
    EXPECT_EQ(surface.state().colour, CLR_DARKGRAY);
    EXPECT_EQ(surface.state().char_shear, (POINTL{0, 1}));
}

// A face whose division rows are given: row 3 inner points (k, 0), row 4 edge points
// placed by `edge_x`, 20 image units per pixel step at scale 100.
void place_face(box_face& face, float (*edge_x)(int k), float edge_y) {
    // Grid line k runs from the inner point to the edge point, so edge_x gives its sideways lean
    // and edge_y its rise. At scale 100 neighbouring lines start 10 pixels apart.
    for (int k = 0; k <= 10; ++k) {
        face.div_pts[2][k].img_x = 0.1f * k;
        face.div_pts[2][k].img_y = 0;
        face.div_pts[3][k].img_x = 0.1f * k + edge_x(k);
        face.div_pts[3][k].img_y = edge_y;
    }
}

TEST_F(render_test, labels_follow_the_first_grid_line_reading_direction) {
    view_half_width = 1.5f;
    compute_scale(scene, view_half_width);
    model m;
    box_view view;
    view.label_count = 10;
    view.back_faces[0] = 0;
    std::snprintf(view.label_place[0], label_place_size, "x_top");
    view.label_from[0] = 0;
    view.label_to[0] = 10;
    struct direction_case {
        const char* name;
        float (*edge_x)(int);
        bool reversed;
    };
    const direction_case cases[] = {
        {"left_to_right", [](int) { return 0.05f; }, false},
        // The first line runs right to left, later ones left to right: all reversed.
        {"first_right_to_left", [](int k) { return 0.02f * (k - 3); }, true},
    };
    for (const direction_case& c : cases) {
        place_face(m.box_faces[0], c.edge_x, 0.2f);
        surface.clear();
        draw_coordinate_labels(scene, 0, m, view);
        const auto& ops = surface.ops();
        int labels = 0;
        GRADIENTL angle{};
        for (const surface_op& op : ops) {
            // The angle is set by an operation of its own before the text, so the latest one seen
            // is the one that applies to the next label.
            if (op.kind == surface_op_kind::set_char_angle) angle = GRADIENTL{op.point.x, op.point.y};
            if (op.kind != surface_op_kind::char_string_at) continue;
            // With a label count of 10 the labels stand on every second grid line, 0, 2, up to 10,
            // which makes six.
            const int k = 2 * labels++;
            POINTL p, q;
            ASSERT_TRUE(image_to_device(scene, m.box_faces[0].div_pts[2][k], p));
            ASSERT_TRUE(image_to_device(scene, m.box_faces[0].div_pts[3][k], q));
            const LONG sign = c.reversed ? -1 : 1;
            EXPECT_EQ(angle.x, sign * (q.x - p.x)) << c.name << " label " << k;
            EXPECT_EQ(angle.y, sign * (q.y - p.y)) << c.name << " label " << k;
        }
        EXPECT_EQ(labels, 6) << c.name;
    }
}

TEST_F(render_test, edge_on_face_and_point_grid_lines_get_no_labels) {
    view_half_width = 1.5f;
    compute_scale(scene, view_half_width);
    model m;
    box_view view;
    view.label_count = 10;
    std::snprintf(view.label_place[0], label_place_size, "x_top");
    view.label_to[0] = 1;
    // Edge row on the inner row's own line: every grid line is parallel to the edge.
    place_face(m.box_faces[0], [](int) { return 0.05f; }, 0.0f);
    draw_coordinate_labels(scene, 0, m, view);
    EXPECT_EQ(surface.count(surface_op_kind::char_string_at), 0u);
    // Edge points on the inner points: grid lines of no length.
    place_face(m.box_faces[0], [](int) { return 0.0f; }, 0.0f);
    draw_coordinate_labels(scene, 0, m, view);
    EXPECT_EQ(surface.count(surface_op_kind::char_string_at), 0u);
    // The colour must move on to dark gray even when no label was drawn, because the drawers that
    // follow rely on it.
    EXPECT_EQ(surface.state().colour, CLR_DARKGRAY);
}

// ---- undefined observer and axes ---------------------------------------------------

TEST_F(render_test, undefined_observer_draws_nothing_but_the_cleared_picture) {
    model& m = demo(2, 3, 3);
    m.active = 1;
    m.wire_box = 1;
    m.num_labels = 1;
    // The model was projected with a valid observer, so its image points are still usable numbers.
    // What stops the drawers is the scale of 0 left by the refused compute_scale; the single
    // operation allowed is the filled box from clear_picture.
    for (float undefined : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        view_half_width = undefined;
        EXPECT_FALSE(compute_scale(scene, view_half_width));
        for (int16_t cover : {0, 1}) {
            m.cover_surf = cover;
            surface.clear();
            clear_picture(scene);
            draw_model(scene, m);
            draw_body_axes(scene, m);
            draw_world_axes(scene);
            draw_image_mesh(scene, m);
            EXPECT_EQ(surface.drawing_count(), 1u);
            EXPECT_EQ(surface.count(surface_op_kind::box), 1u);
        }
    }
}

TEST_F(render_test, axes_are_left_out_when_the_eye_looks_along_z) {
    model& m = demo(2, 3, 3);
    // This one value of the world axes decides for both drawers: the body axes are left out too,
    // although their own projection is unchanged.
    scene.world_axes_proj[5].img_y = 0;  // the z tip projects onto the image's x axis
    draw_world_axes(scene);
    draw_body_axes(scene, m);
    EXPECT_FALSE(has_pixel_op(surface));
}

TEST_F(render_test, body_axis_leaving_the_clip_box_is_cut_and_lettered_at_the_cut) {
    model& m = demo(2, 3, 3);
    scene.box_mode = 1;
    compute_scale(scene, view_half_width);
    POINTL origin;
    ASSERT_TRUE(image_to_device(scene, first_proj(m).axes_proj[0], origin));
    // A box round the body origin, too small for any axis.
    scene.clip_box[clip_left] = int16_t(origin.x - 3);
    scene.clip_box[clip_right] = int16_t(origin.x + 3);
    scene.clip_box[clip_bottom] = int16_t(origin.y - 3);
    scene.clip_box[clip_top] = int16_t(origin.y + 3);
    draw_body_axes(scene, m);
    const auto letters = drawn(surface_op_kind::char_string_at);
    ASSERT_EQ(letters.size(), 3u);
    for (const surface_op& op : letters) EXPECT_EQ(point_in_clip_box(scene, op.point), 1) << op.text;
}

// ---- the picture's background and the lesser drawers ------------------------------

TEST_F(render_test, clear_picture_fills_the_window_or_only_the_clip_box) {
    clear_picture(scene);
    scene.box_mode = 1;
    clear_picture(scene);
    const auto boxes = drawn(surface_op_kind::box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].value, DRO_FILL);
    EXPECT_EQ(boxes[0].state.position, (POINTL{0, 0}));
    // Without box mode the fill covers the whole window, 400 by 300. With it, only the clip box
    // set by use_window is cleared, from (0, 20) to (400 - 40, 300), and its outline is drawn as
    // well.
    EXPECT_EQ(boxes[0].point, (POINTL{400, 300}));
    EXPECT_EQ(boxes[1].value, DRO_OUTLINEFILL);
    EXPECT_EQ(boxes[1].state.position, (POINTL{0, 20}));
    EXPECT_EQ(boxes[1].point, (POINTL{360, 300}));
    EXPECT_EQ(boxes[1].state.colour, CLR_BLACK);
}

TEST_F(render_test, point_on_an_image_grid_line_is_outside_the_mesh) {
    model& m = demo(2, 3, 3);
    const body_proj& p = first_proj(m);
    struct probe {
        float x, y;
        int16_t inside;
    };
    const float mid_x = 0.5f * (p.grid_x[3] + p.grid_x[4]), mid_y = 0.5f * (p.grid_y[6] + p.grid_y[7]);
    // The first probe lies strictly between two lines in both directions. The others sit on an
    // inner line, on the outermost line and beyond the last line, and count as outside.
    for (const probe c : {probe{mid_x, mid_y, 1}, probe{p.grid_x[3], mid_y, 0}, probe{mid_x, p.grid_y[0], 0},
                          probe{p.grid_x[10] + 1, mid_y, 0}}) {
        pdot q;
        q.img_x = c.x;
        q.img_y = c.y;
        // Neither valid answer is -1, so a call that failed to write its result would be noticed.
        int16_t inside = -1;
        point_in_image_mesh(m, q, inside);
        EXPECT_EQ(inside, c.inside) << c.x << ',' << c.y;
    }
}

TEST(colour_names, table_lookup_ignores_case_and_falls_back_to_brown) {
    struct colour_case {
        const char* name;
        LONG index;
    };
    const colour_case cases[] = {{"Blue", 1},     {"DARKBLUE", 9}, {"darkgreen", 12}, {"White", -2},
                                 {"Black", -1},   {"Brown", 14},   {"Purple", 14},    {"", 14}};
    for (const colour_case& c : cases) EXPECT_EQ(colour_index_of(c.name), c.index) << c.name;
    // Index 14 is brown itself; the others have no entry and fall back to it. The two checks below
    // show that both positive and negative indices are found.
    for (LONG index : {0, 7, 13, 14, 99}) EXPECT_STREQ(colour_name(index), "Brown") << index;
    EXPECT_STREQ(colour_name(CLR_DARKRED), "Darkred");
    EXPECT_STREQ(colour_name(CLR_WHITE), "White");
}

// ---- pixels -------------------------------------------------------------------------

struct raster_render_test : render_test {
    // The base set-up points the scene at the recording surface, so the raster must be put in
    // afterwards. The smaller window also resets the clip box, to 0 to 120 across and 20 to 120
    // upward.
    void SetUp() override {
        render_test::SetUp();
        use_window(160, 120);
        raster.resize(160, 120);
        scene.hps = &raster;
    }
    raster_surface raster{160, 120};
};

TEST_F(raster_render_test, box_clipping_confines_every_pixel_of_a_model_to_the_clip_box) {
    model& m = demo(2, 8, 8);
    m.active = 1;
    m.wire_box = 1;
    m.num_labels = 1;
    FATTRS font;
    std::snprintf(font.szFacename, sizeof font.szFacename, "Tms Rmn");
    GpiCreateLogFont(scene.hps, nullptr, 1, &font);
    GpiSetCharSet(scene.hps, 1);
    // Mode 3 draws characters as outlines that follow the character box, angle and shear, which
    // the slanted box labels need.
    GpiSetCharMode(scene.hps, CM_MODE3);
    scene.box_mode = 1;
    scene.clip_box[clip_left] = 50;
    scene.clip_box[clip_right] = 100;
    scene.clip_box[clip_bottom] = 40;
    scene.clip_box[clip_top] = 85;
    for (int16_t solid : {0, 1})
        for (int16_t cover : {0, 1}) {
            raster.erase();
            m.solid_coord = solid;
            m.cover_surf = cover;
            draw_model(scene, m);
            int lit = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    // Black is the background after erase, so a black pixel says nothing about
                    // where drawing took place. Only other colours are tested against the box, and
                    // the minimum of lit pixels keeps an empty picture from passing.
                    if (raster.pixel(x, y) == palette_pixel(CLR_BLACK)) continue;
                    ++lit;
                    ASSERT_EQ(point_in_clip_box(scene, POINTL{x, y}), 1)
                        << "solid " << solid << " cover " << cover << " pixel " << x << ',' << y;
                }
            EXPECT_GT(lit, 100) << "solid " << solid << " cover " << cover;
        }
}

TEST_F(raster_render_test, focus_marker_drawn_to_cover_leaves_black_pixels) {
    raster.erase();
    draw_focus_marker(scene, 80, 60, focus_marker_show);
    int gray = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 100; ++x) gray += raster.pixel(x, y) == palette_pixel(CLR_DARKGRAY);
    EXPECT_GT(gray, 40);
    // There is no erase in between: the second call has to repaint each gray pixel of the first.
    // The line type is checked afterwards because later drawing would inherit any change to it.
    draw_focus_marker(scene, 80, 60, focus_marker_cover);
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 100; ++x) ASSERT_EQ(raster.pixel(x, y), palette_pixel(CLR_BLACK)) << x << ',' << y;
    EXPECT_EQ(raster.line_type(), LINETYPE_DEFAULT);
}

}  // namespace
