// The painter's order of a mesh's cells: the radix order stands in for index_sort's
// only where no two cells of equal keys can share a pixel, and the covered view paints
// exactly the picture index_sort's order paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "platform/pm_gpi.h"
#include "platform/raster/raster_surface.h"
#include "render/cell_order.h"
#include "render/device_mapping.h"
#include "render/mesh_views.h"
#include "render/polygon_clip.h"
#include "view/projection.h"

namespace {

// ---- the order of synthetic cells ------------------------------------------------

// nu x nv cells 10 pixels square, 1-based by their first dot, with distinct keys
// unless a case changes them.
struct synthetic_cells {
    int32_t nu, nv, r, n_dots;
    std::vector<float> key;
    std::vector<POINTL> device;
    std::unique_ptr<bool[]> drawable;

    synthetic_cells(int32_t nu_, int32_t nv_, uint32_t seed)
        : nu(nu_), nv(nv_), r(nv_ + 1), n_dots((nu_ + 1) * (nv_ + 1)), key(n_dots + 1), device(n_dots + 1),
          drawable(new bool[n_dots + 1]()) {
        std::vector<float> values(n_dots);
        for (int32_t k = 0; k < n_dots; ++k) values[k] = 100.0f + 0.5f * k;
        std::shuffle(values.begin(), values.end(), std::mt19937(seed));
        for (int32_t i = 0, k = 1; i <= nu; ++i)
            for (int32_t j = 0; j <= nv; ++j, ++k) {
                key[k] = values[k - 1];
                device[k] = POINTL{10 * j, 10 * i};
                drawable[k] = i < nu && j < nv;
            }
    }
    int32_t cell(int32_t i, int32_t j) const { return r * i + j + 1; }
    cell_set set() const { return cell_set{n_dots, r, key.data(), drawable.get(), device.data()}; }
};

struct order_case {
    const char* name;
    void (*change)(synthetic_cells&);
    order_source source;  // index_sort: the order must be index_sort's, tie for tie
};

std::vector<int32_t> order_of(const synthetic_cells& c, order_source* source) {
    std::vector<int32_t> out(c.n_dots);
    const int32_t n = source ? painter_order(c.set(), out.data(), source) : painter_order_by_index_sort(c.set(), out.data());
    out.resize(size_t(std::max(n, 0)));
    return out;
}

TEST(cell_order, ties_keep_index_sort_order_wherever_cells_could_share_a_pixel) {
    const order_case cases[] = {
        {"distinct keys", [](synthetic_cells&) {}, order_source::radix},
        {"equal keys far apart", [](synthetic_cells& c) { c.key[c.cell(5, 5)] = c.key[c.cell(0, 0)]; }, order_source::radix},
        {"equal keys on neighbours", [](synthetic_cells& c) { c.key[c.cell(3, 4)] = c.key[c.cell(3, 3)]; }, order_source::index_sort},
        {"equal keys on diagonal neighbours",
         [](synthetic_cells& c) { c.key[c.cell(4, 2)] = c.key[c.cell(3, 3)]; }, order_source::index_sort},
        {"equal keys on cells folded onto one place",
         [](synthetic_cells& c) {
             // Cell (5, 5) is moved onto cell (0, 0): not neighbours in the grid, one place on the screen.
             const int32_t far = c.cell(5, 5), near = c.cell(0, 0);
             for (int32_t corner : {0, 1, c.r, c.r + 1}) c.device[far + corner] = c.device[near + corner];
             c.key[far] = c.key[near];
         },
         order_source::index_sort},
        {"equal keys two pixels apart",
         [](synthetic_cells& c) {
             // Cell (5, 5) moved to two pixels right of cell (0, 0): closer than box
             // clipping may move a point.
             const int32_t far = c.cell(5, 5), near = c.cell(0, 0);
             for (int32_t corner : {0, 1, c.r, c.r + 1})
                 c.device[far + corner] = POINTL{c.device[near + corner].x + 12, c.device[near + corner].y};
             c.key[far] = c.key[near];
         },
         order_source::index_sort},
        {"a NaN key", [](synthetic_cells& c) { c.key[c.cell(2, 2)] = std::numeric_limits<float>::quiet_NaN(); }, order_source::index_sort},
        {"-0 and 0 on cells folded onto one place",
         [](synthetic_cells& c) {
             const int32_t far = c.cell(5, 5), near = c.cell(0, 0);
             for (int32_t corner : {0, 1, c.r, c.r + 1}) c.device[far + corner] = c.device[near + corner];
             c.key[far] = 0.0f;
             c.key[near] = -0.0f;
         },
         order_source::index_sort},
        {"-0 and 0 on neighbours",
         [](synthetic_cells& c) {
             c.key[c.cell(1, 1)] = 0.0f;
             c.key[c.cell(1, 2)] = -0.0f;
         },
         order_source::index_sort},
        {"eighteen equal keys far apart",
         [](synthetic_cells& c) {
             for (int32_t i = 0; i < 6; i += 2)
                 for (int32_t j = 0; j < 12; j += 2) c.key[c.cell(i, j)] = 7.0f;
         },
         order_source::index_sort},
    };
    for (const order_case& oc : cases) {
        SCOPED_TRACE(oc.name);
        synthetic_cells c(6, 12, 42);
        c.drawable[c.cell(2, 7)] = false;  // left out of every order
        oc.change(c);
        order_source source = order_source::radix;
        const std::vector<int32_t> fast = order_of(c, &source), reference = order_of(c, nullptr);
        ASSERT_EQ(reference.size(), size_t(6 * 12 - 1));
        EXPECT_EQ(source, oc.source);
        if (oc.source == order_source::index_sort) {
            EXPECT_EQ(fast, reference);
            continue;
        }
        // Otherwise the same cells with the same keys in the same places: only cells of
        // one key may come in another order.
        std::vector<int32_t> a = fast, b = reference;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        ASSERT_EQ(fast.size(), reference.size());
        for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(c.key[fast[i]], c.key[reference[i]]) << i;
    }
}

// The cells painted as the covered view paints them, in `order`, on a surface of the
// synthetic cells' size.
std::string painted_in(raster_surface& s, const synthetic_cells& c, const std::vector<int32_t>& order) {
    GpiSetColor(&s, CLR_BLACK);
    AREABUNDLE area;
    area.lColor = CLR_GREEN;
    GpiSetAttrs(&s, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
    std::vector<POINTL> corners;
    corners.reserve(4 * order.size());
    std::vector<POLYGON> list;
    for (int32_t k : order) {
        for (int32_t corner : {0, c.r, c.r + 1, 1}) corners.push_back(c.device[k + corner]);
        list.push_back(POLYGON{4, &corners[corners.size() - 4]});
    }
    draw_polygon_series(&s, ULONG(list.size()), list.data(), POLYGON_BOUNDARY, POLYGON_EXCL);
    const std::vector<uint32_t>& b = s.buffer();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size() * sizeof(uint32_t));
}

// Moves the corners of cell `k` to the square of `side` pixels from (x, y).
void move_cell(synthetic_cells& c, int32_t k, LONG x, LONG y, LONG side) {
    c.device[k] = POINTL{x, y};
    c.device[k + c.r] = POINTL{x, y + side};
    c.device[k + c.r + 1] = POINTL{x + side, y + side};
    c.device[k + 1] = POINTL{x + side, y};
}

// Cell (5, 5) moved over cell (0, 0), three pixels up and right, with its key: each
// outline crosses the other's fill.
void overlap_corner_cell(synthetic_cells& c) {
    move_cell(c, c.cell(5, 5), 3, 3, 10);
    c.key[c.cell(5, 5)] = c.key[c.cell(0, 0)];
}

// With the surface to ask, cells of equal keys that share pixels keep the fast order
// where the surface paints them alike in either order, or a nearer cell paints over
// where they differ; the picture is index_sort's in every case.
TEST(cell_order, ties_sharing_pixels_keep_the_fast_order_only_where_the_picture_cannot_show_it) {
    struct alike_case {
        const char* name;
        void (*change)(synthetic_cells&);
        bool smooth;
        order_source source;
    };
    const alike_case cases[] = {
        {"neighbours sharing an edge", [](synthetic_cells& c) { c.key[c.cell(3, 4)] = c.key[c.cell(3, 3)]; }, false,
         order_source::radix},
        {"cells folded onto one place",
         [](synthetic_cells& c) {
             move_cell(c, c.cell(5, 5), 0, 0, 10);
             c.key[c.cell(5, 5)] = c.key[c.cell(0, 0)];
         },
         false, order_source::radix},
        {"overlapping cells, each outline crossing the other's fill",
         overlap_corner_cell, false, order_source::index_sort},
        {"the same, a nearer neighbour painting over both",
         [](synthetic_cells& c) {
             overlap_corner_cell(c);
             move_cell(c, c.cell(0, 2), -2, -2, 20);
             c.key[c.cell(0, 2)] = 1.0f;  // nearest of all: painted last
         },
         false, order_source::radix},
        {"the same, a farther neighbour painting over both",
         [](synthetic_cells& c) {
             overlap_corner_cell(c);
             move_cell(c, c.cell(0, 2), -2, -2, 20);
             c.key[c.cell(0, 2)] = 1000.0f;  // farthest: painted first
         },
         false, order_source::index_sort},
        {"neighbours sharing an edge, smooth edges",
         [](synthetic_cells& c) { c.key[c.cell(3, 4)] = c.key[c.cell(3, 3)]; }, true, order_source::index_sort},
    };
    for (const alike_case& ac : cases) {
        SCOPED_TRACE(ac.name);
        synthetic_cells c(6, 12, 42);
        ac.change(c);
        raster_surface painter(140, 80);
        painter.set_smooth_edges(ac.smooth);
        cell_set set = c.set();
        set.painter = &painter;
        std::vector<int32_t> fast(c.n_dots);
        order_scratch scratch;
        order_source source = order_source::radix;
        fast.resize(size_t(painter_order(set, fast.data(), scratch, &source)));
        EXPECT_EQ(source, ac.source);
        EXPECT_EQ(scratch.alike.empty(), ac.source == order_source::index_sort);
        raster_surface a(140, 80), b(140, 80);
        a.set_smooth_edges(ac.smooth);
        b.set_smooth_edges(ac.smooth);
        EXPECT_TRUE(painted_in(a, c, fast) == painted_in(b, c, order_of(c, nullptr)));
        // An order that relied on the surface stands only while the surface paints alike.
        EXPECT_TRUE(order_still_paints_alike(set, scratch));
        painter.set_smooth_edges(true);
        EXPECT_EQ(order_still_paints_alike(set, scratch), scratch.alike.empty());
    }
}

// ---- the picture ------------------------------------------------------------------

class covered_picture_test : public geometry_test {
protected:
    void SetUp() override {
        geometry_test::SetUp();
        scene.window_cx = 1600;
        scene.window_cy = 1000;
        scene.centre_x = 800;
        scene.centre_y = 500;
        scene.clip_box[clip_left] = 300;
        scene.clip_box[clip_right] = 1200;
        scene.clip_box[clip_bottom] = 200;
        scene.clip_box[clip_top] = 800;
    }
};

struct reference_painting {
    size_t cells = 0;     // painted
    order_source source;  // the order the covered view takes for these cells
    bool alike = false;   // and whether it relies on the surface painting ties alike
};

// The covered view as the procedure paints it: every key, index_sort's order, one
// polygon call per cell.
reference_painting paint_in_index_sort_order(const model& m) {
    GpiSetBackMix(scene.hps, BM_OVERPAINT);
    EXPECT_TRUE(compute_scale(scene, view_half_width));
    GpiSetPattern(scene.hps, PATSYM_SOLID);
    GpiSetColor(scene.hps, CLR_BLACK);
    AREABUNDLE area;
    area.lColor = first_proj(m).colour;
    GpiSetAttrs(scene.hps, PRIM_AREA, ABB_COLOR, ABB_SET, &area);
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const int32_t r = b.nv + 1, n = p.n_dots;
    std::vector<float> key(n + 1);
    std::vector<POINTL> device(n + 1);
    std::vector<char> mapped(n + 1);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = (k - 1) / r, j = (k - 1) % r;
        key[k] = i < b.nu && j < b.nv ? 0.25f * (p.pdots[k].depth + p.pdots[k + r].depth + p.pdots[k + r + 1].depth +
                                                 p.pdots[k + 1].depth)
                                      : p.pdots[k].depth;
        mapped[k] = image_to_device(scene, p.pdots[k], device[k]);
    }
    std::vector<int32_t> order(n + 1);
    reference_painting painted;
    std::unique_ptr<bool[]> drawable(new bool[n + 1]());
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = (k - 1) / r, j = (k - 1) % r;
        drawable[k] = i < b.nu && j < b.nv && mapped[k] && mapped[k + r] && mapped[k + r + 1] && mapped[k + 1];
    }
    // The surface is asked as the covered view asks it: when the cells are painted whole.
    order_scratch scratch;
    painter_order(cell_set{n, r, key.data(), drawable.get(), device.data(), scene.box_mode == 1 ? nullptr : scene.hps},
                  order.data(), scratch, &painted.source);
    painted.alike = !scratch.alike.empty();
    index_sort(n, key.data(), order.data());
    for (int32_t at = n; at >= 1; --at) {
        const int32_t k = order[at];
        if (!drawable[k]) continue;
        polygon_buffer cell;
        cell.points[0] = device[k];
        cell.points[1] = device[k + r];
        cell.points[2] = device[k + r + 1];
        cell.points[3] = device[k + 1];
        cell.count = 4;
        fill_polygon(scene, cell);
        ++painted.cells;
    }
    return painted;
}

struct picture_case {
    const char* name;
    int slot;
    int32_t grid;
    int16_t box_mode;
    order_source source;
    bool alike = false;  // the order relies on the surface painting cells of equal keys alike
};

TEST_F(covered_picture_test, covered_view_paints_the_picture_of_index_sort_order) {
    const picture_case cases[] = {
        {"ripple, cells of equal depth far apart", 6, 200, 0, order_source::radix, false},
        {"ripple clipped to the box", 6, 200, 1, order_source::radix, false},
        {"ripple, tiny cells of equal depth side by side", 6, 600, 0, order_source::index_sort},
        {"sphere, equal depths side by side", 2, 90, 0, order_source::index_sort},
        {"wavy ring clipped to the box", 3, 120, 1, order_source::index_sort},
        {"wavy ring, equal depths side by side painted alike", 3, 300, 0, order_source::radix, true},
        {"step of revolution, equal depths side by side painted alike", 5, 500, 0, order_source::radix, true},
    };
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.name);
        model& m = build_demo(c.slot, c.grid, c.grid);
        reproject_model(m, reprojection::full);
        compute_scale(scene, view_half_width);
        scene.box_mode = c.box_mode;
        raster_surface fast(1600, 1000), reference(1600, 1000);
        scene.hps = &fast;
        draw_covered_view(scene, m);
        scene.hps = &reference;
        const reference_painting painted = paint_in_index_sort_order(m);
        EXPECT_GT(painted.cells, size_t(c.grid));
        EXPECT_EQ(painted.source, c.source);
        EXPECT_EQ(painted.alike, c.alike);
        EXPECT_TRUE(fast.buffer() == reference.buffer());
        clear_all_models();
    }
}

// A repaint without a change keeps the order; when it relied on the surface painting
// cells of equal keys alike and the surface no longer does (smooth edges blend what lies
// beneath), the cells are sorted again and the picture is still index_sort's.
TEST_F(covered_picture_test, kept_order_is_sorted_again_when_the_surface_stops_painting_ties_alike) {
    model& m = build_demo(3, 300, 300);
    reproject_model(m, reprojection::full);
    compute_scale(scene, view_half_width);
    scene.box_mode = 0;
    raster_surface fast(1600, 1000), reference(1600, 1000);
    scene.hps = &fast;
    draw_covered_view(scene, m);
    const int64_t sorted = cell_pass_counts.sorted;
    draw_covered_view(scene, m);
    EXPECT_EQ(cell_pass_counts.sorted, sorted);
    fast.set_smooth_edges(true);
    draw_covered_view(scene, m);
    EXPECT_EQ(cell_pass_counts.sorted, sorted + 1);
    reference.set_smooth_edges(true);
    scene.hps = &reference;
    const reference_painting painted = paint_in_index_sort_order(m);
    EXPECT_EQ(painted.source, order_source::index_sort);
    EXPECT_TRUE(fast.buffer() == reference.buffer());
    clear_all_models();
}

}  // namespace
