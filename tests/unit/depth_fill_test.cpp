// Lit triangles and lines through the raster surface's depth buffer, and smooth lines,
// on tiny pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "platform/parallel_loops.h"
#include "platform/pm_constants.h"
#include "platform/raster/depth_fill.h"
#include "platform/raster/raster_surface.h"

namespace {

// Pixels are read back as 0xFFRRGGBB. Black is also what a surface shows where nothing was drawn,
// so the tests tell a drawn pixel from an untouched one by comparing with it.
constexpr uint32_t black = 0xFF000000;
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t blue = 0xFF0000FF;

// Splits the colour into the red, green and blue floats, 0 to 255, that are interpolated across a
// triangle, and drops the alpha byte: red becomes 255, 0, 0. A larger w is nearer to the eye.
shaded_vertex corner(float x, float y, float w, uint32_t rgb) {
    return {x, y, w, float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF)};
}

// A square of two triangles over [x0, x1] x [y0, y1] at depth w in one colour.
std::vector<shaded_vertex> square(float x0, float y0, float x1, float y1, float w, uint32_t rgb) {
    // The corners run round the square and the shared diagonal is a-c. The first triangle takes
    // entries 0 to 2 of the result and the second 3 to 5, so a caller can draw one half alone by
    // starting at data() + 3.
    const shaded_vertex a = corner(x0, y0, w, rgb), b = corner(x1, y0, w, rgb), c = corner(x1, y1, w, rgb),
                        d = corner(x0, y1, w, rgb);
    return {a, b, c, a, c, d};
}

int count_of_buffer(const std::vector<uint32_t>& pixels, uint32_t pixel) {
    int n = 0;
    for (uint32_t p : pixels) n += p == pixel;
    return n;
}

int count_of(const raster_surface& s, uint32_t pixel) { return count_of_buffer(s.buffer(), pixel); }

// One order of drawing and one pair of depths. The larger w should own the overlap, and at equal w
// the square drawn first.
struct overlap_case {
    const char* name;
    bool red_first;
    float red_w, blue_w;
    uint32_t expected_in_overlap;
};

class depth_order_test : public ::testing::TestWithParam<overlap_case> {};

TEST_P(depth_order_test, nearer_square_wins_the_overlap_in_either_order) {
    const overlap_case& c = GetParam();
    raster_surface s(16, 16);
    s.begin_depth_pass();
    std::vector<shaded_vertex> r = square(1, 1, 10, 10, c.red_w, red);
    std::vector<shaded_vertex> b = square(5, 5, 14, 14, c.blue_w, blue);
    // Both squares go into one list, so their order in the list is the order of drawing, and a
    // single call has to settle the depths among its own triangles.
    std::vector<shaded_vertex> all = c.red_first ? r : b;
    const std::vector<shaded_vertex>& second = c.red_first ? b : r;
    all.insert(all.end(), second.begin(), second.end());
    s.shaded_triangles(all.size() / 3, all.data());
    s.end_depth_pass();
    // The squares share only 5 to 10 each way, which holds the centre of pixel (7, 7). The other
    // three pixels lie in red alone, in blue alone and outside both, so a square that failed to
    // draw or spilled over is noticed too.
    EXPECT_EQ(s.pixel(7, 7), c.expected_in_overlap);
    EXPECT_EQ(s.pixel(2, 2), red);
    EXPECT_EQ(s.pixel(12, 12), blue);
    EXPECT_EQ(s.pixel(0, 15), black);
}

// Each depth order is drawn both ways round: in blue_near_last blue at 0.5 must replace red at
// 0.25, in blue_near_first red must fail to replace blue. At 0.5 against 0.5 the later square
// loses, so triangles need a strictly larger w to win.
INSTANTIATE_TEST_SUITE_P(orders, depth_order_test,
                         ::testing::Values(overlap_case{"red_near_first", true, 0.5f, 0.25f, red},
                                           overlap_case{"red_near_last", false, 0.5f, 0.25f, red},
                                           overlap_case{"blue_near_first", false, 0.25f, 0.5f, blue},
                                           overlap_case{"blue_near_last", true, 0.25f, 0.5f, blue},
                                           overlap_case{"equal_first_stays", true, 0.5f, 0.5f, red}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(depth_fill, triangles_sharing_an_edge_cover_each_centre_once) {
    // The two halves of a square in two colours: every pixel centre inside the square is
    // covered, none outside, so the shared diagonal leaves no gap.
    raster_surface s(12, 12);
    const std::vector<shaded_vertex> r = square(1.3f, 1.7f, 10.6f, 9.2f, 1, red);
    s.shaded_triangles(1, r.data());
    const std::vector<shaded_vertex> b = square(1.3f, 1.7f, 10.6f, 9.2f, 1, blue);
    // Skips the first three corners, so blue fills only the half a-c-d, while the red call above
    // drew only a-b-c.
    s.shaded_triangles(1, b.data() + 3);
    int inside = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            // No side of the square passes through a pixel centre, so rounding can't tip this
            // test. Centres 1.5 to 10.5 across and 2.5 to 8.5 up are inside: 10 columns by 7 rows,
            // or 70 pixels.
            const bool in = cx >= 1.3f && cx < 10.6f && cy >= 1.7f && cy < 9.2f;
            inside += in;
            EXPECT_EQ(s.pixel(x, y) != black, in) << x << "," << y;
        }
    // Besides the count, this asks that a triangle with one colour at all its corners gives
    // exactly that colour: a red of 254 after interpolation would be in neither sum.
    EXPECT_EQ(count_of(s, red) + count_of(s, blue), inside);
}

// A jittered grid of small triangles with straight outer sides, some corners exactly on
// pixel centres and rows: each triangle drawn alone onto a clear picture, every centre
// inside the grid is taken by exactly one triangle and none outside by any.
struct tiling_case {
    const char* name;
    float cell;    // pixels per cell
    bool on_grid;  // inner corners moved onto pixel centres (ties on every edge and corner)
};

class depth_fill_tiling : public ::testing::TestWithParam<tiling_case> {};

TEST_P(depth_fill_tiling, small_triangles_take_each_centre_inside_once) {
    const tiling_case& tc = GetParam();
    // The widest grid, 14 cells of 2.6 pixels, ends at 2.3 + 36.4 = 38.7 and so stays inside the
    // 40-pixel picture; a larger cell or n needs a larger size, or the clip would cut the grid.
    constexpr int size = 40, n = 14;
    const float x0 = 2.3f, y0 = 1.8f, x1 = x0 + tc.cell * n, y1 = y0 + tc.cell * n;
    std::mt19937 random(5);
    // At most a fifth of a cell each way, which before any rounding is too little to turn a
    // triangle over. The triangles then tile the grid without overlap, and exactly one taker for
    // each centre is the right expectation.
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    std::vector<shaded_vertex> grid(size_t(n + 1) * (n + 1));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float x = x0 + tc.cell * float(j), y = y0 + tc.cell * float(i);
            // Only inner corners move. The outer ones keep the sides straight, so the expected
            // cover at the end is a plain rectangle test.
            if (i > 0 && i < n && j > 0 && j < n) {
                x += tc.cell * jitter(random);
                y += tc.cell * jitter(random);
                if (tc.on_grid) {
                    // Moves the corner to the nearest pixel centre: x = 7.3 gives round(6.8) + 0.5
                    // = 7.5. The centre then lies on a corner of several triangles at once, and
                    // just one of them may take it.
                    x = std::round(x - 0.5f) + 0.5f;
                    y = std::round(y - 0.5f) + 0.5f;
                }
            }
            grid[size_t(i) * (n + 1) + size_t(j)] = corner(x, y, 1, 0xFFFFFF);
        }
    std::vector<int> taken(size_t(size) * size, 0);
    std::vector<uint32_t> pixels(taken.size(), 0);
    // Filled in by hand, without a raster_surface, so that the pixels can be cleared to 0 between
    // triangles and any value other than 0 means taken.
    depth_target t;
    t.pixels = pixels.data();
    t.width = t.height = size;
    t.clip = {0, 0, size, size};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto at = [&](int di, int dj) { return grid[size_t(i + di) * (n + 1) + size_t(j + dj)]; };
            // Both diagonals, so corners meet fans of four to eight triangles.
            const shaded_vertex c1 = at(0, 0), c2 = at(1, 0), c3 = at(1, 1), c4 = at(0, 1);
            const std::vector<shaded_vertex> two = (i + j) % 2 ? std::vector<shaded_vertex>{c1, c2, c4, c2, c3, c4}
                                                              : std::vector<shaded_vertex>{c1, c2, c3, c1, c3, c4};
            for (size_t k = 0; k < 2; ++k) {
                fill_shaded_triangles(t, 1, two.data() + 3 * k);
                // Counted and cleared after each single triangle, because a centre taken twice
                // would look the same as one taken once if both triangles were left in the
                // picture.
                for (size_t p = 0; p < pixels.size(); ++p) {
                    taken[p] += pixels[p] != 0;
                    pixels[p] = 0;
                }
            }
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const bool in = cx >= x0 && cx < x1 && cy >= y0 && cy < y1;
            // The buffer holds the top row first while y counts up from the bottom, so y = 0 is
            // read from row 39. A 0 inside the grid is a gap between triangles and a 2 an overlap.
            EXPECT_EQ(taken[size_t(size - 1 - y) * size + size_t(x)], in ? 1 : 0) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(cells, depth_fill_tiling,
                         ::testing::Values(tiling_case{"below_a_pixel", 0.7f, false},
                                           tiling_case{"of_two_pixels", 2.1f, false},
                                           tiling_case{"centres_on_corners", 2.6f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(depth_fill, colour_is_interpolated_correctly_under_perspective) {
    // Left edge near (w = 1) and black, right edge far (w = 1/4) and white: halfway
    // across the screen the surface point lies at 1/5 of the way in 3-D, so the colour
    // is 255 * (0.5 * 0.25) / (0.5 * 1 + 0.5 * 0.25) = 51, not the screen-linear 128.
    raster_surface s(101, 3);
    const shaded_vertex a = corner(0, 0, 1, black), b = corner(101, 0, 0.25f, 0xFFFFFFFF),
                        c = corner(101, 3, 0.25f, 0xFFFFFFFF), d = corner(0, 3, 1, black);
    const shaded_vertex corners[6] = {a, b, c, a, c, d};
    s.begin_depth_pass();
    s.shaded_triangles(2, corners);
    // This centre is at (50.5, 1.5), exactly halfway across and also on the diagonal a-c, so
    // either triangle may take it and both must give the same colour. The picture is grey, so the
    // blue byte stands for all three.
    const uint32_t mid = s.pixel(50, 1) & 0xFF;  // centre at x = 50.5
    const double t = 50.5 / 101.0;
    const double expected = 255.0 * (t * 0.25) / ((1 - t) * 1.0 + t * 0.25);
    EXPECT_NEAR(double(mid), expected, 1.0);
}

TEST(depth_fill, corners_behind_the_eye_or_not_finite_draw_nothing) {
    raster_surface s(8, 8);
    s.begin_depth_pass();
    // Zero and negative w are at or behind the eye. One such corner is enough to drop the whole
    // triangle; it is not cut down to its valid part.
    const float bad[] = {0.0f, -1.0f, NAN, INFINITY};
    for (float w : bad) {
        const shaded_vertex t[3] = {corner(0, 0, w, red), corner(8, 0, 1, red), corner(0, 8, 1, red)};
        s.shaded_triangles(1, t);
    }
    // Its other two corners are ordinary and the triangle would cover part of the picture, yet it
    // must be dropped as a whole because one corner is too far out.
    const shaded_vertex huge[3] = {corner(-1e30f, 0, 1, red), corner(8, 0, 1, red), corner(0, 8, 1, red)};
    s.shaded_triangles(1, huge);
    // All 8 by 8 pixels are still untouched after the five triangles.
    EXPECT_EQ(count_of(s, black), 64);
}

// Large triangles that cross many bands, and a fine mesh's worth of small ones, many
// covering no pixel centre, enough to be shared out over several slices of the list.
struct thread_case {
    const char* name;
    int triangles;
    float size;  // 0: corners anywhere in the picture
};

class depth_fill_threads : public ::testing::TestWithParam<thread_case> {};

TEST_P(depth_fill_threads, bands_of_many_threads_draw_the_picture_of_one) {
    const thread_case& tc = GetParam();
    std::mt19937 random(7);
    // Positions reach 20 pixels or more beyond each side of the 200 by 190 picture, so some
    // triangles are cut by its edges or miss it altogether.
    std::uniform_real_distribution<float> at(-20.0f, 220.0f), w(0.01f, 1.0f), c(0.0f, 255.0f);
    std::uniform_real_distribution<float> step(0.0f, tc.size);
    std::vector<shaded_vertex> corners(3 * size_t(tc.triangles));
    for (size_t k = 0; k < corners.size(); k += 3) {
        const float x = at(random), y = at(random);
        for (size_t e = 0; e < 3; ++e) {
            shaded_vertex& v = corners[k + e];
            v = {x, y, w(random), c(random), c(random), c(random)};
            if (tc.size == 0.0f) {
                v.x = at(random);
                v.y = at(random);
            } else {
                // All three corners step from the same random point, so with size 1.5 a triangle
                // spans at most 1.5 pixels each way.
                v.x += step(random);
                v.y += step(random);
            }
        }
        // Equal depths: the first drawn must stay whatever band draws it.
        if (k % 7 == 0) corners[k + 1].w = corners[k + 2].w = corners[k].w = 0.5f;
    }
    // With smooth edges too: every side sample is filled in bands as the centres are.
    auto draw = [&](int threads, bool smooth) {
        set_thread_count(threads);
        raster_surface s(200, 190);
        s.set_smooth_edges(smooth);
        s.begin_depth_pass();
        s.shaded_triangles(corners.size() / 3, corners.data());
        // The lambda returns by value, so the picture is a copy that outlives the surface.
        return s.buffer();
    };
    // The thread count is not part of the surface and would carry over into later tests, so it is
    // put back at the end; the EXPECT checks don't leave the function early.
    const int before = thread_count();
    for (bool smooth : {false, true}) {
        const std::vector<uint32_t> one = draw(1, smooth);
        // Without this, pictures left blank by every thread count would compare equal and pass.
        EXPECT_LT(count_of_buffer(one, black), int(one.size()));
        // None of these counts divides the 190 rows evenly. The comparison is exact, pixel for
        // pixel, with no tolerance at band borders.
        for (int threads : {4, 3, 7, 16}) EXPECT_EQ(draw(threads, smooth), one) << threads << " threads " << smooth;
    }
    set_thread_count(before);
}

INSTANTIATE_TEST_SUITE_P(sizes, depth_fill_threads,
                         ::testing::Values(thread_case{"large", 4000, 0.0f}, thread_case{"fine_mesh", 120000, 1.5f},
                                           thread_case{"cells_of_a_few_pixels", 30000, 8.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wavy grid that folds over itself (so cells overlap at equal and crossing depths),
// with cells left out, both diagonals, triangles pushed behind, and a few corners that
// are not finite, too far out or behind the eye.
struct mesh_case {
    const char* name;
    // Counts of corners, not cells: 60 rows of 2 columns make 59 rows of one cell each.
    int rows, columns;
    float cell;  // pixels per cell
};

class shaded_mesh_test : public ::testing::TestWithParam<mesh_case> {};

// The mesh of a case, and the same triangles listed by hand.
struct folded_mesh {
    std::vector<shaded_vertex> corners;
    std::vector<uint8_t> cells;
    // Points into corners and cells above. Moving the struct keeps those pointers good, since a
    // moved vector hands over its storage, but a copy's mesh would still point into the struct it
    // was copied from.
    shaded_mesh mesh;
    std::vector<shaded_vertex> listed;
};

folded_mesh make_folded_mesh(const mesh_case& mc) {
    folded_mesh fm;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f), c(0.0f, 255.0f), w(0.2f, 1.0f);
    std::vector<shaded_vertex>& corners = fm.corners;
    corners.resize(size_t(mc.rows) * size_t(mc.columns));
    for (int i = 0; i < mc.rows; ++i)
        for (int j = 0; j < mc.columns; ++j) {
            // A sideways shift of up to 30 pixels that runs on with the corner's index. It changes
            // by up to 1.5 pixels from one corner to the next, more than the 0.6-pixel cells of
            // the smallest case, so rows there turn back over themselves.
            const float fold = 30.0f * std::sin(0.05f * float(i * mc.columns + j));
            corners[size_t(i) * size_t(mc.columns) + size_t(j)] = {
                5.0f + mc.cell * (float(j) + jitter(random)) + fold, 3.0f + mc.cell * (float(i) + jitter(random)),
                w(random), c(random), c(random), c(random)};
        }
    const float odd[] = {NAN, INFINITY, 3.0e8f};
    // Spoils the corners at one, two and three fifths of the array, and the next line the one at
    // half: 24, 48, 72 and 60 of 120. Each is shared by neighbouring cells, and every triangle
    // touching it has to be dropped in the mesh as in the list.
    for (size_t k = 0; k < 3; ++k) corners[(k + 1) * corners.size() / 5].x = odd[k];
    corners[corners.size() / 2].w = 0.0f;
    // Each row has an entry for every column, though it has one cell fewer, so a cell and its
    // first corner share the same index. The last entry of a row is not used by the list below.
    fm.cells.resize(size_t(mc.rows - 1) * size_t(mc.columns));
    for (uint8_t& f : fm.cells) f = uint8_t(random() & 0x0F);
    // The 0.9f here has to agree with the 0.9f the hand-made list applies to w below, or the two
    // pictures differ wherever a triangle is pushed behind.
    fm.mesh = shaded_mesh{corners.data(), fm.cells.data(), mc.rows, mc.columns, 0.9f};
    // Cells go row by row, the first triangle of each before the second. This order decides who
    // wins at equal depth, so it must match the order in which the mesh is drawn.
    for (int i = 0; i + 1 < mc.rows; ++i)
        for (int j = 0; j + 1 < mc.columns; ++j) {
            const uint8_t f = fm.cells[size_t(i) * size_t(mc.columns) + size_t(j)];
            if (!(f & mesh_cell_drawn)) continue;
            auto at = [&](int di, int dj) { return corners[size_t(i + di) * size_t(mc.columns) + size_t(j + dj)]; };
            const shaded_vertex c1 = at(0, 0), c2 = at(1, 0), c3 = at(1, 1), c4 = at(0, 1);
            std::vector<shaded_vertex> two = (f & mesh_cell_diagonal_24) ? std::vector<shaded_vertex>{c1, c2, c4, c2, c3, c4}
                                                                         : std::vector<shaded_vertex>{c1, c2, c3, c1, c3, c4};
            for (int e = 0; e < 3; ++e) {
                // Works on this cell's own copies, so neighbours sharing the corner keep their
                // depth. A w of 0.5 becomes 0.45, which is farther away, while x and y stay and
                // the triangle covers the same pixels.
                if (f & mesh_cell_first_behind) two[size_t(e)].w *= 0.9f;
                if (f & mesh_cell_second_behind) two[size_t(3 + e)].w *= 0.9f;
            }
            fm.listed.insert(fm.listed.end(), two.begin(), two.end());
        }
    return fm;
}

TEST_P(shaded_mesh_test, mesh_draws_the_picture_of_its_triangles_listed_for_any_thread_count) {
    const folded_mesh fm = make_folded_mesh(GetParam());
    // Smooth edges sample each pixel at points other than its centre.
    auto draw = [&](int threads, bool as_mesh, bool smooth) {
        set_thread_count(threads);
        raster_surface s(200, 190);
        s.set_smooth_edges(smooth);
        s.begin_depth_pass();
        if (as_mesh)
            s.shaded_mesh_triangles(fm.mesh);
        else
            s.shaded_triangles(fm.listed.size() / 3, fm.listed.data());
        return s.buffer();
    };
    const int before = thread_count();
    for (bool smooth : {false, true}) {
        // The reference is the plain list on one thread. The mesh is compared with it on one
        // thread as well, which separates a difference in the mesh path from one in the sharing
        // out.
        const std::vector<uint32_t> expected = draw(1, false, smooth);
        EXPECT_LT(count_of_buffer(expected, black), int(expected.size()) - 100);
        for (int threads : {1, 4, 3, 16})
            EXPECT_EQ(draw(threads, true, smooth), expected) << threads << " threads, smooth " << smooth;
    }
    set_thread_count(before);
}

// The small triangles are worked out in the widest vectors the processor has unless
// told to keep to the base instruction set's; either way every pixel takes the bits a
// triangle drawn alone gives it, also where the sample point is not the centre.
TEST_P(shaded_mesh_test, base_and_widest_lanes_draw_the_same_pixels) {
    const folded_mesh fm = make_folded_mesh(GetParam());
    constexpr int width = 200, height = 190;
    // Fills a depth_target directly, since the lanes and the sample point are set there.
    auto draw = [&](int threads, bool as_mesh, vector_lanes lanes, float sample_x, float sample_y) {
        set_thread_count(threads);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), black);
        // Zero is farther than any corner that can be drawn, as those have w above 0, so the first
        // triangle to reach a pixel takes it.
        std::vector<float> depth(pixels.size(), 0.0f);
        depth_target t;
        t.pixels = pixels.data();
        t.depth = depth.data();
        t.width = width;
        t.height = height;
        t.clip = {0, 0, width, height};
        t.sample_x = sample_x;
        t.sample_y = sample_y;
        t.lanes = lanes;
        if (as_mesh)
            fill_shaded_mesh(t, fm.mesh);
        else
            fill_shaded_triangles(t, fm.listed.size() / 3, fm.listed.data());
        return pixels;
    };
    const int before = thread_count();
    for (const auto& [sample_x, sample_y] : {std::pair{0.5f, 0.5f}, std::pair{0.125f, 0.875f}}) {
        // Worked out anew for each sample point, because moving the point within the pixel changes
        // which triangles cover it.
        const std::vector<uint32_t> expected = draw(1, false, vector_lanes::widest, sample_x, sample_y);
        EXPECT_LT(count_of_buffer(expected, black), int(expected.size()) - 100);
        for (int threads : {1, 4})
            for (vector_lanes lanes : {vector_lanes::base, vector_lanes::widest})
                EXPECT_EQ(draw(threads, true, lanes, sample_x, sample_y), expected)
                    << threads << " threads, " << (lanes == vector_lanes::base ? "base" : "widest") << " lanes, sample at "
                    << sample_x << ", " << sample_y;
    }
    set_thread_count(before);
}

// Before the fold each grid nearly fills the 200-pixel width or the 190-pixel height without
// passing it: 45 columns of 4.3 pixels make about 194. The fold then carries parts of it over the
// sides, so clipping is covered too.
INSTANTIATE_TEST_SUITE_P(sizes, shaded_mesh_test,
                         ::testing::Values(mesh_case{"cells_below_a_pixel", 260, 300, 0.6f},
                                           mesh_case{"cells_of_a_few_pixels", 40, 45, 4.3f},
                                           mesh_case{"one_cell_per_row", 60, 2, 3.0f},
                                           mesh_case{"cells_of_about_eight_rows", 21, 22, 8.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(depth_lines, lines_behind_a_surface_are_hidden_and_in_front_shown) {
    raster_surface s(20, 20);
    s.begin_depth_pass();
    const std::vector<shaded_vertex> wall = square(5, 0, 15, 20, 0.5f, blue);
    s.shaded_triangles(2, wall.data());
    // Across the wall: behind it, then in front of it, then lying on it.
    const depth_point behind[2] = {{0, 5, 0.4f}, {19, 5, 0.4f}};
    // Lines follow the same rule as triangles except at a tie: the line at 0.5 on a wall at 0.5
    // has to show, where a second triangle at equal depth would not.
    const depth_point front[2] = {{0, 10, 0.6f}, {19, 10, 0.6f}};
    const depth_point on[2] = {{0, 15, 0.5f}, {19, 15, 0.5f}};
    s.depth_lines(1, behind, red);
    s.depth_lines(1, front, red);
    s.depth_lines(1, on, red);
    s.end_depth_pass();
    // Pixel (2, 5) is left of the wall, which starts at x = 5. Red there shows that the line
    // behind was drawn, so blue at (10, 5) means it was hidden.
    EXPECT_EQ(s.pixel(2, 5), red);
    EXPECT_EQ(s.pixel(10, 5), blue);
    EXPECT_EQ(s.pixel(10, 10), red);
    EXPECT_EQ(s.pixel(10, 15), red);
    // After the pass lines are drawn over everything.
    s.depth_lines(1, behind, 0xFFFFFF00);
    EXPECT_EQ(s.pixel(10, 5), 0xFFFFFF00);
}

TEST(depth_lines, lines_far_outside_the_picture_are_cut_to_it) {
    raster_surface s(10, 10);
    // Both ends are ten million pixels away, yet the part inside must still fall on row 4, one
    // pixel in each of the ten columns and nothing else.
    const depth_point ends[2] = {{-1e7f, 4.5f, 1}, {1e7f, 4.5f, 1}};
    s.depth_lines(1, ends, red);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.pixel(x, 4), red) << x;
    EXPECT_EQ(count_of(s, red), 10);
}

// Distance from (x, y) to the segment a-b.
double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // Where the nearest point of the endless line lies, 0 at a and 1 at b; the clamp keeps it on
    // the segment. The ends must differ, as their squared distance is the divisor. For (0, 5) and
    // the line from (3, 4) to (55, 34), t is below 0, so the distance is taken to (3, 4).
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

TEST(smooth_edges, a_line_at_thirty_degrees_is_shaded_and_stays_within_a_pixel) {
    const POINTL from{3, 4};
    const POINTL to{3 + 52, 4 + 30};  // 30 degrees to within a degree (atan 30/52)
    for (bool use_depth : {false, true}) {
        raster_surface s(64, 48);
        s.set_smooth_edges(true);
        s.set_color(CLR_WHITE);
        if (use_depth) {
            s.begin_depth_pass();
            // The same line as from and to: depth points count from the pixel's corner, so the
            // centre of pixel (3, 4) is at 3.5, 4.5. One distance check in whole pixels therefore
            // serves both ways of drawing.
            const depth_point ends[2] = {{3.5f, 4.5f, 1}, {55.5f, 34.5f, 1}};
            s.depth_lines(1, ends, 0xFFFFFFFF);
        } else {
            s.set_current_position(from);
            s.line(to);
        }
        int partial = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = s.pixel(x, y);
                if (p == black) continue;
                const uint32_t g = p & 0xFF;
                partial += g > 0 && g < 255;
                EXPECT_LT(segment_distance(x, y, from.x, from.y, to.x, to.y), 1.0) << x << "," << y;
            }
        // A stepped white line has only 0 and 255 in it, so the greys between show that the edges
        // are shaded.
        EXPECT_GT(partial, 20) << use_depth;
    }
}

TEST(smooth_edges, stepped_lines_are_unchanged_when_off) {
    raster_surface stepped(32, 32), smooth(32, 32);
    // Switching on and off again must leave nothing behind that changes a later line.
    smooth.set_smooth_edges(true);
    smooth.set_smooth_edges(false);
    for (raster_surface* s : {&stepped, &smooth}) {
        s->set_color(CLR_WHITE);
        s->set_current_position({1, 2});
        s->line({30, 19});
    }
    EXPECT_EQ(stepped.buffer(), smooth.buffer());
}

TEST(smooth_edges, text_is_shaded_at_its_edges_and_stays_within_a_pixel_of_the_stepped_text) {
    raster_surface stepped(120, 40), smooth(120, 40);
    smooth.set_smooth_edges(true);
    FATTRS font;
    std::snprintf(font.szFacename, sizeof font.szFacename, "Tms Rmn");
    for (raster_surface* s : {&stepped, &smooth}) {
        // Leaves the whole test when no outline font can be made. The font has to be created under
        // id 1 before set_char_set can choose that id.
        if (s->create_log_font(1, font) == 0) GTEST_SKIP() << "no outline font";
        s->set_char_set(1);
        // The box is in 16.16 fixed point, so 24 << 16 is 24 pixels each way.
        s->set_char_box({24 << 16, 24 << 16});
        s->set_color(CLR_WHITE);
        s->char_string_at({4, 10}, 5, "Mow 3");
    }
    int partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = smooth.pixel(x, y) & 0xFF;
            if (p == 0) continue;
            partial += p < 255;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || stepped.pixel(x + dx, y + dy) != black;
            EXPECT_TRUE(near) << x << "," << y;
        }
    EXPECT_GT(partial, 30);
}

}  // namespace
