// Clipping of device segments and quadrilaterals to the clip box: tables of the
// cases that matter, and properties over random shapes across and far outside the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/model.h"
#include "render/line_clip.h"
#include "render/polygon_clip.h"

namespace {

// Bounds go in as left, right, bottom, top, not as corner pairs: box_scene(100, 400, 50, 300) is
// 300 pixels wide and 250 high. Box mode is set along with them, so the scene describes clipping
// to the box.
scene_context box_scene(int16_t left, int16_t right, int16_t bottom, int16_t top) {
    scene_context s;
    s.clip_box[clip_left] = left;
    s.clip_box[clip_right] = right;
    s.clip_box[clip_bottom] = bottom;
    s.clip_box[clip_top] = top;
    s.box_mode = 1;
    return s;
}

// The border counts as inside. Cut ends land exactly on it, so a strict comparison would reject
// correct results such as {10, 6} in the box 0..10.
bool in_box(const scene_context& s, POINTL p) {
    return s.clip_box[clip_left] <= p.x && p.x <= s.clip_box[clip_right] && s.clip_box[clip_bottom] <= p.y &&
           p.y <= s.clip_box[clip_top];
}

// Twice the signed area; positive counter-clockwise.
double twice_area(const std::vector<POINTL>& p) {
    // Shoelace sum in double, because products of 32-bit coordinates overflow LONG. The square
    // 0..10 taken counter-clockwise gives 0 + 100 + 100 + 0 = 200, twice its area of 100. An empty
    // outline gives 0, and the remainder by its size is not reached.
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const POINTL& u = p[k];
        const POINTL& v = p[(k + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a;
}

// Takes just the first `count` points, so whatever lies beyond them in the buffer can't affect a
// comparison.
std::vector<POINTL> points_of(const polygon_buffer& b) { return {b.points, b.points + b.count}; }

// Relies on a new buffer starting with a count of zero. There is no bound check, so the list must
// fit the buffer's capacity.
polygon_buffer quad(std::initializer_list<POINTL> pts) {
    polygon_buffer b;
    for (POINTL p : pts) b.points[b.count++] = p;
    return b;
}

// ---- segments ---------------------------------------------------------------------

struct segment_case {
    const char* name;
    POINTL p1, p2;
    // The two flags are independent: a segment wholly inside has visible 1 and result 0, one cut
    // at the box has 1 and 1, and one that merely touches a corner has 0 and 0.
    int16_t visible;
    int16_t result;
    // Expected ends in the order they come back, which may be swapped. {-5, 4} to {15, 4} returns
    // {10, 4} first and {0, 4} second.
    POINTL out1, out2;
};

TEST(rect_clip_line, clips_segments_against_box_0_10_0_10) {
    // Cuts truncate, they don't round: from {5, 5} to {15, 8} the line meets x = 10 at y = 5 + 3 *
    // 5 / 10 = 6.5, and the expected end is {10, 6}.
    const segment_case cases[] = {
        {"inside", {2, 3}, {7, 8}, 1, 0, {2, 3}, {7, 8}},
        {"both_ends_on_border", {0, 0}, {10, 10}, 1, 0, {0, 0}, {10, 10}},
        {"inside_to_beyond_right_truncates", {5, 5}, {15, 8}, 1, 1, {5, 5}, {10, 6}},
        {"beyond_right_to_inside", {15, 8}, {5, 5}, 1, 1, {10, 6}, {5, 5}},
        {"top_to_bottom_comes_back_bottom_first", {5, 15}, {5, -5}, 1, 1, {5, 0}, {5, 10}},
        {"left_to_right", {-5, 4}, {15, 4}, 1, 1, {10, 4}, {0, 4}},
        {"wholly_outside", {12, 0}, {20, 10}, 0, 0, {12, 0}, {20, 10}},
        {"along_bottom_border_from_outside", {-5, 0}, {15, 0}, 0, 0, {-5, 0}, {15, 0}},
        {"touching_one_corner", {-5, 5}, {5, 15}, 0, 0, {-5, 5}, {5, 15}},
        {"diagonal_through_two_corners", {-5, -5}, {15, 15}, 1, 1, {0, 0}, {10, 10}},
        {"through_corner_then_top_edge", {-2, -4}, {6, 12}, 1, 1, {5, 10}, {0, 0}},
        {"inside_out_through_a_corner", {5, 5}, {15, 15}, 1, 1, {5, 5}, {10, 10}},
        {"inside_to_just_past_the_corner_gap", {9, 9}, {12, 11}, 1, 1, {9, 9}, {10, 9}},
    };
    const scene_context s = box_scene(0, 10, 0, 10);
    for (const segment_case& c : cases) {
        // The ends are clipped in place, so each case works on copies and the table keeps its
        // input.
        POINTL p1 = c.p1, p2 = c.p2;
        // -1 is neither expected value, so a call that forgets to set the flag fails the
        // comparison below.
        int16_t visible = -1;
        const int16_t result = rect_clip_line(s, p1, p2, visible);
        EXPECT_EQ(visible, c.visible) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(p1, c.out1) << c.name;
        EXPECT_EQ(p2, c.out2) << c.name;
    }
}

TEST(segment_crossing, counts_only_crossings_strictly_inside_both_segments) {
    // Starts at a point that none of the crossings below has, so the first check on q proves that
    // the call wrote it.
    POINTL q{-99, -99};
    EXPECT_EQ(segment_crossing({0, 0}, {4, 4}, {0, 4}, {4, 0}, q), 1);
    EXPECT_EQ(q, (POINTL{2, 2}));
    EXPECT_EQ(segment_crossing({0, 0}, {4, 4}, {4, 4}, {8, 0}, q), 0);  // common end
    EXPECT_EQ(segment_crossing({0, 0}, {4, 0}, {0, 1}, {4, 1}, q), 0);  // parallel
    // Beyond the 16-bit range the crossing is still found to the pixel.
    EXPECT_EQ(segment_crossing({0, 0}, {10, 0}, {5, -2000000000}, {5, 2000000000}, q), 1);
    // The second segment spans 4,000,000,000 pixels in y, more than a signed 32-bit difference can
    // hold, so this result also depends on wider arithmetic inside the call.
    EXPECT_EQ(q, (POINTL{5, 0}));
}

// ---- quadrilaterals ---------------------------------------------------------------

struct polygon_case {
    const char* name;
    polygon_buffer in;
    // Visible 1 does not promise that points are left: the thin sliver passes the bounds test,
    // comes back with visible 1 and result 1, and has an empty outline.
    int16_t visible;
    int16_t result;
    // Compared point for point, so the starting point and the direction count as well as the
    // shape. A change that merely rotates the list fails these cases.
    std::vector<POINTL> out;
};

TEST(clip_polygon, clips_quadrilaterals_against_box_0_10_0_10) {
    const polygon_case cases[] = {
        {"inside_with_border_is_unchanged", quad({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1, 0,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"bounds_miss_the_box", quad({{11, 0}, {20, 0}, {20, 10}, {11, 10}}), 0, 0,
         {{11, 0}, {20, 0}, {20, 10}, {11, 10}}},
        {"covering_counter_clockwise_becomes_the_box", quad({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}), 1, 1,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"covering_clockwise_becomes_the_box_clockwise", quad({{-5, -5}, {-5, 15}, {15, 15}, {15, -5}}), 1, 1,
         {{0, 10}, {10, 10}, {10, 0}, {0, 0}}},
        {"corner_overlap_counter_clockwise", quad({{5, 5}, {15, 5}, {15, 15}, {5, 15}}), 1, 1,
         {{10, 5}, {10, 10}, {5, 10}, {5, 5}}},
        {"corner_overlap_clockwise", quad({{5, 5}, {5, 15}, {15, 15}, {15, 5}}), 1, 1,
         {{10, 10}, {10, 5}, {5, 5}, {5, 10}}},
        {"thin_sliver_outside_a_corner_leaves_nothing", quad({{8, 14}, {14, 8}, {15, 9}, {9, 15}}), 1, 1, {}},
        {"band_across_the_box_gains_two_cuts_per_side", quad({{-5, 3}, {15, 3}, {15, 6}, {-5, 6}}), 1, 1,
         {{10, 3}, {10, 6}, {0, 6}, {0, 3}}},
        {"diamond_with_vertices_on_the_box_corners", quad({{5, -5}, {15, 5}, {5, 15}, {-5, 5}}), 1, 1,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    const scene_context s = box_scene(0, 10, 0, 10);
    for (const polygon_case& c : cases) {
        polygon_buffer b = c.in;
        int16_t visible = -1;
        const int16_t result = clip_polygon(s, b, visible);
        EXPECT_EQ(visible, c.visible) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(points_of(b), c.out) << c.name;
    }
}

TEST(point_in_convex_polygon, counts_the_border_as_inside_for_both_orientations) {
    const POINTL ccw[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const POINTL cw[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    // Four points on one line enclose no area. The query below is even one of the vertices, yet
    // the expected answer is 0: the border rule holds just for polygons that have an interior.
    const POINTL flat[4] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}};
    for (const POINTL* poly : {ccw, cw}) {
        EXPECT_EQ(point_in_convex_polygon(poly, 4, {2, 2}), 1);
        EXPECT_EQ(point_in_convex_polygon(poly, 4, {4, 2}), 1);
        EXPECT_EQ(point_in_convex_polygon(poly, 4, {5, 2}), 0);
    }
    EXPECT_EQ(point_in_convex_polygon(flat, 4, {2, 0}), 0);
}

// ---- properties -------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr int property_runs = 200000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, which needs its own nested test because a
// preprocessor without it can't parse the call. Instrumented code is slow, so it gets a fifth of
// the runs.
constexpr int property_runs = 200000;
#else
constexpr int property_runs = 1000000;
#endif
#else
constexpr int property_runs = 1000000;
#endif

// Points mostly across the box, some far outside it, up to the ends of the 32-bit range.
struct point_source {
    // The fixed seed makes a failure repeatable, and each test builds its own source, so tests
    // don't shift one another's points. The distributions are left to the standard library, so
    // another library may draw other points.
    std::mt19937_64 rng{20240611};
    // Surrounds the random tests' box, 100..400 by 50..300, on every side, so that many shapes
    // cross its border.
    std::uniform_int_distribution<int32_t> near{-300, 800};
    std::uniform_int_distribution<int32_t> far{INT32_MIN, INT32_MAX};
    std::uniform_int_distribution<int32_t> wide{-100000, 100000};
    std::uniform_int_distribution<int> pick{0, 9};

    LONG coordinate() {
        const int k = pick(rng);
        // Eight draws in ten are near, one is wide and one covers the full range. Each coordinate
        // chooses for itself, so a point can be near in x and far away in y.
        return k < 8 ? near(rng) : k == 8 ? wide(rng) : far(rng);
    }
    // Braces fix the order of evaluation, x before y. As arguments of an ordinary call the two
    // draws could swap and change the sequence.
    POINTL point() { return {coordinate(), coordinate()}; }
};

// Distance from p to the line through a and b, in pixels.
double distance_to_line(POINTL p, POINTL a, POINTL b) {
    // Widened before subtracting: the difference of two far coordinates can exceed 32 bits.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    // Two equal ends define no line, and the division below would be by zero, so the distance to
    // the point itself is used.
    if (length == 0) return std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    return std::fabs(dx * (double(p.y) - a.y) - dy * (double(p.x) - a.x)) / length;
}

TEST(rect_clip_line, random_segments_end_in_the_box_on_their_own_line) {
    const scene_context s = box_scene(100, 400, 50, 300);
    point_source source;
    for (int run = 0; run < property_runs; ++run) {
        const POINTL a = source.point(), b = source.point();
        // a and b stay as drawn, since the checks below measure the clipped ends against the
        // original line.
        POINTL p1 = a, p2 = b;
        int16_t visible = -1;
        rect_clip_line(s, p1, p2, visible);
        ASSERT_TRUE(visible == 0 || visible == 1);
        if (visible == 0) {
            // A segment reported as not visible must come back untouched, not half clipped.
            ASSERT_EQ(p1, a);
            ASSERT_EQ(p2, b);
            continue;
        }
        ASSERT_TRUE(in_box(s, p1) && in_box(s, p2)) << a.x << ',' << a.y << ' ' << b.x << ',' << b.y;
        // Truncation toward zero and the snap onto the box move an end by under two pixels.
        ASSERT_LT(distance_to_line(p1, a, b), 2.0) << a.x << ',' << a.y << ' ' << b.x << ',' << b.y;
        ASSERT_LT(distance_to_line(p2, a, b), 2.0) << a.x << ',' << a.y << ' ' << b.x << ',' << b.y;
    }
}

struct real_point {
    double x = 0, y = 0;
};

// The part of a convex polygon inside the box, exactly, for comparison (one pass per
// box side; a quadrilateral never gains more than one point per side).
int reference_clip(const std::vector<POINTL>& poly, const scene_context& s, real_point* out) {
    // A convex quadrilateral reaches at most 4 + 4 = 8 points, so twelve are enough. The caller's
    // `out` must have room for the result too.
    real_point pts[12], next[12];
    int n = 0;
    for (POINTL p : poly) pts[n++] = {double(p.x), double(p.y)};
    const double bounds[4] = {double(s.clip_box[clip_left]), double(s.clip_box[clip_right]),
                              double(s.clip_box[clip_bottom]), double(s.clip_box[clip_top])};
    for (int side = 0; side < 4 && n > 0; ++side) {
        auto inside = [&](real_point p) {
            switch (side) {
                case 0: return p.x >= bounds[0];
                case 1: return p.x <= bounds[1];
                case 2: return p.y >= bounds[2];
                default: return p.y <= bounds[3];
            }
        };
        auto cut = [&](real_point p, real_point q) {
            // Called just for an edge with one end on each side of the bound, so the divisor is
            // not zero. From (5, 5) to (15, 8) with the right bound at 10, t = 5 / 10 and the cut
            // is (10, 6.5), left unrounded.
            const double t = side < 2 ? (bounds[side] - p.x) / (q.x - p.x) : (bounds[side] - p.y) / (q.y - p.y);
            return real_point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        int m = 0;
        for (int k = 0; k < n; ++k) {
            const real_point p = pts[k], q = pts[(k + 1) % n];
            if (inside(p)) next[m++] = p;
            // The cut follows p, which keeps the outline in order. When p lies on the bound and q
            // outside, the cut repeats p; the zero-length edge adds nothing to area or perimeter.
            if (inside(p) != inside(q)) next[m++] = cut(p, q);
        }
        std::copy(next, next + m, pts);
        n = m;
    }
    std::copy(pts, pts + n, out);
    return n;
}

double twice_area(const real_point* p, int n) {
    double a = 0;
    for (int k = 0; k < n; ++k) a += p[k].x * p[(k + 1) % n].y - p[(k + 1) % n].x * p[k].y;
    return a;
}

double perimeter(const real_point* p, int n) {
    double length = 0;
    for (int k = 0; k < n; ++k) length += std::hypot(p[k].x - p[(k + 1) % n].x, p[k].y - p[(k + 1) % n].y);
    return length;
}

// Four random points in convex position, in either orientation; false when the four
// drawn are not in convex position.
bool random_convex_quad(point_source& source, std::vector<POINTL>& out) {
    std::vector<POINTL> p(4);
    for (POINTL& q : p) q = source.point();
    const double cx = (double(p[0].x) + p[1].x + p[2].x + p[3].x) / 4;
    const double cy = (double(p[0].y) + p[1].y + p[2].y + p[3].y) / 4;
    // Sorting by angle around the mean point puts the four in counter-clockwise order, so the loop
    // below has to accept just one sign of turn.
    std::sort(p.begin(), p.end(), [&](POINTL a, POINTL b) {
        return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
    });
    for (int k = 0; k < 4; ++k) {
        const POINTL a = p[k], b = p[(k + 1) % 4], c = p[(k + 2) % 4];
        // A turn of zero is refused too, which rules out repeated points and three in a row on one
        // line. On failure `out` keeps its old contents.
        if ((double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x) <= 0) return false;
    }
    // Half of the accepted quadrilaterals are turned clockwise, so both orientations get tested.
    if (source.pick(source.rng) % 2 == 0) std::reverse(p.begin(), p.end());
    out = p;
    return true;
}

std::string describe(const std::vector<POINTL>& p) {
    std::string text;
    for (POINTL q : p) text += std::to_string(q.x) + ',' + std::to_string(q.y) + ' ';
    return text;
}

// True when every turn of the outline goes the way of `counter_clockwise` (or not at all
// for an outline of fewer than three points): convex, and never crossing itself.
bool turns_one_way(const std::vector<POINTL>& p, bool counter_clockwise) {
    const size_t n = p.size();
    if (n < 3) return true;
    double winding = 0;
    for (size_t k = 0; k < n; ++k) {
        const POINTL a = p[k], b = p[(k + 1) % n], c = p[(k + 2) % n];
        const double t = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        // Zero turns fail as well, so an outline with a repeated point or a needless point along
        // an edge is not accepted.
        if (t == 0 || (t > 0) != counter_clockwise) return false;
        double d = std::atan2(double(c.y) - b.y, double(c.x) - b.x) - std::atan2(double(b.y) - a.y, double(b.x) - a.x);
        while (d > M_PI) d -= 2 * M_PI;
        while (d < -M_PI) d += 2 * M_PI;
        winding += d;
    }
    // Turns of one sign are not enough: a five-pointed star turns 144 degrees five times, 720 in
    // all. A simple convex outline makes one full turn, as a square does with 4 * 90 = 360.
    return std::fabs(std::fabs(winding) - 2 * M_PI) < 1e-6;
}

TEST(clip_polygon, rounded_cuts_near_a_thin_box_give_a_convex_outline_the_way_of_the_input) {
    // Box 11508..31354 x 31352..31354; a long thin counter-clockwise quadrilateral whose
    // rounded cuts once came back as a self-crossing clockwise outline.
    const scene_context s = box_scene(11508, 31354, 31352, 31354);
    // The box is two pixels high, so moving a cut by a single pixel shifts it by half the height,
    // enough to reorder neighbouring points.
    polygon_buffer b = quad({{31354, 31352}, {31354, 31354}, {0, 88}, {0, 0}});
    int16_t visible = -1;
    clip_polygon(s, b, visible);
    ASSERT_EQ(visible, 1);
    const std::vector<POINTL> out = points_of(b);
    for (POINTL p : out) EXPECT_TRUE(in_box(s, p)) << describe(out);
    EXPECT_GT(twice_area(out), 0) << describe(out);
    EXPECT_TRUE(turns_one_way(out, true)) << describe(out);
}

void check_clipped(const scene_context& s, const std::vector<POINTL>& given, const polygon_buffer& b,
                   int16_t visible, bool convex) {
    // Checked before the points are read, because points_of trusts the count. A failed ASSERT
    // leaves just this function, so the caller has to look for it.
    ASSERT_LE(b.count, ULONG(polygon_capacity)) << describe(given);
    if (visible == 0) return;
    const std::vector<POINTL> out = points_of(b);
    for (POINTL p : out) ASSERT_TRUE(in_box(s, p)) << describe(given) << "gives " << p.x << ',' << p.y;
    const double given_orientation = polygon_orientation(given.data(), ULONG(given.size()));
    const double area = twice_area(out);
    // An outline of no area has no direction to compare.
    if (area != 0) {
        ASSERT_EQ(area > 0, given_orientation > 0) << describe(given);
    }
    // Whatever came in, a clipped outline is convex and runs the way the input was taken;
    // a polygon wholly inside the box is drawn as it came.
    if (out == given) return;
    ASSERT_TRUE(area != 0 || out.size() < 3) << describe(given) << "gives a flat outline " << describe(out);
    ASSERT_TRUE(turns_one_way(out, given_orientation > 0)) << describe(given) << "gives " << describe(out);
    if (!convex) return;
    // Each cut point is truncated to a pixel and snapped onto the box: the area may
    // differ by up to about a pixel's width along the outline (twice the area: two).
    real_point exact[12];
    const int n = reference_clip(given, s, exact);
    // For the whole box of 300 by 250 the perimeter is 1100 and the tolerance 2204, against a
    // doubled area of 150000. The added 4 leaves some room when the exact part is empty and its
    // perimeter is 0.
    const double tolerance = 2 * perimeter(exact, n) + 4;
    ASSERT_NEAR(std::fabs(area), std::fabs(twice_area(exact, n)), tolerance) << describe(given);
}

TEST(clip_polygon, random_quadrilaterals_stay_in_the_box_and_keep_their_orientation) {
    const scene_context s = box_scene(100, 400, 50, 300);
    point_source source;
    int convex_runs = 0;
    std::vector<POINTL> given(4);
    for (int run = 0; run < property_runs; ++run) {
        const bool convex = run % 2 == 0 && random_convex_quad(source, given);
        // Odd runs, and even runs whose four points were not convex, draw new points. Without this
        // a failed attempt would test the previous run's shape again.
        if (!convex)
            for (POINTL& q : given) q = source.point();
        convex_runs += convex;
        polygon_buffer b;
        for (POINTL p : given) b.points[b.count++] = p;
        int16_t visible = -1;
        clip_polygon(s, b, visible);
        ASSERT_TRUE(visible == 0 || visible == 1);
        check_clipped(s, given, b, visible, convex);
        // Stops at the first failing shape; otherwise the loop would carry on and could report a
        // great many more.
        if (HasFatalFailure()) return;
    }
    // Enough of the runs must be convex for the area comparison to mean something.
    EXPECT_GT(convex_runs, property_runs / 8);
}

}  // namespace
