/*
 * Checks small plane-geometry helpers on hand-made input: segment crossing, distance, direction
 * angles, the step from a dot number to its row and column, and the end test of box edges. No mesh
 * is built or projected first, and the tests share nothing but constant tables. Where a table
 * drives a helper that writes through an out parameter, that parameter is filled beforehand with
 * values that show whether it was touched.
 */
#include <gtest/gtest.h>

#include "lines/plane_functions.h"

namespace {

pdot point(float x, float y) {
    pdot p;
    p.img_x = x;
    p.img_y = y;
    return p;
}

struct intersect_case {
    const char* name;
    float px, py, qx, qy, rx, ry, sx, sy;
    // The result and the write to out are separate: the lines through (0,0)-(1,1) and (3,0)-(3,5)
    // meet at (3,3), past the end of the first segment, so crosses is 0 while written is true.
    int crosses;
    bool written;  // the carrying lines meet, so out is written
    float x, y;
};

const intersect_case intersect_cases[] = {
    {"crossing diagonals", 0, 0, 2, 2, 0, 2, 2, 0, 1, true, 1, 1},
    {"meeting at a common end", 0, 0, 2, 2, 2, 2, 4, 0, 0, true, 2, 2},
    {"parallel", 0, 0, 1, 0, 0, 1, 1, 1, 0, false, 0, 0},
    {"collinear overlapping", 0, 0, 2, 0, 1, 0, 3, 0, 0, false, 0, 0},
    {"lines meet beyond the first segment", 0, 0, 1, 1, 3, 0, 3, 5, 0, true, 3, 3},
    {"end of one touching the inside of the other", 0, 0, 2, 0, 1, 0, 1, 2, 0, true, 1, 0},
    {"crossing off-centre", -1, 0, 3, 0, 0, -1, 0, 3, 1, true, 0, 0},
};

TEST(plane_functions, segment_intersect_is_strict_at_ends_and_reports_line_meeting) {
    for (const intersect_case& c : intersect_cases) {
        SCOPED_TRACE(c.name);
        const pdot p = point(c.px, c.py), q = point(c.qx, c.qy), r = point(c.rx, c.ry), s = point(c.sx, c.sy);
        // Parallel and collinear cases must leave out alone, so -99 has to survive there; no
        // expected meeting point comes near it.
        pdot out = point(-99, -99);
        EXPECT_EQ(segment_intersect(p, q, r, s, out), c.crosses);
        // Small integer coordinates: the intersection is exact up to one float rounding.
        EXPECT_NEAR(out.img_x, c.written ? c.x : -99.0f, 1e-6);
        EXPECT_NEAR(out.img_y, c.written ? c.y : -99.0f, 1e-6);
    }
}

TEST(plane_functions, segment_intersect_reads_line_ends) {
    body_proj p;
    // Elements are numbered from 1, so allocate(4) provides 1 to 4, and 0 stays free to mean that
    // a line has no such end.
    ASSERT_TRUE(p.pdots.allocate(4));
    p.pdots[1] = point(0, 0);
    p.pdots[2] = point(2, 2);
    p.pdots[3] = point(0, 2);
    p.pdots[4] = point(2, 0);
    surf_line s1, s2;
    s1.from = 1;
    s1.to = 2;
    s2.from = 3;
    s2.to = 4;
    pdot out;
    EXPECT_EQ(segment_intersect(p, s1, s2, out), 1);
    EXPECT_FLOAT_EQ(out.img_x, 1.0f);
    s2.to = 0;  // a line without its second end crosses nothing
    EXPECT_EQ(segment_intersect(p, s1, s2, out), 0);
}

TEST(plane_functions, plane_dist_is_euclidean) { EXPECT_FLOAT_EQ(plane_dist(point(1, 1), point(4, 5)), 5.0f); }

struct angle_case {
    float x, y, z;
    double phi, theta;
};

constexpr double pi = 3.141592654;

// Theta is measured from the +z axis and phi around it from +x. A y of exactly 0 with positive x
// gives phi = 2 pi, not 0, while a y of 1e-7 gives 1e-7; on the z axis itself phi is 3 pi / 2.
const angle_case angle_cases[] = {
    {1, 1, 0, pi / 4, pi / 2},          {1, 0, 1, 2 * pi, pi / 4},        {0, -1, -1, 3 * pi / 2, 3 * pi / 4},
    {0, 1, 0, pi / 2, pi / 2},          {-1, 0, 0, pi, pi / 2},           {0, 0, 1, 3 * pi / 2, 0},
    {0, 0, -1, 3 * pi / 2, pi},         {1, -1, 0, 7 * pi / 4, pi / 2},   {-1, -1, 0, 5 * pi / 4, pi / 2},
    {1e-7f, 1, 0, pi / 2, pi / 2},      {1, 1e-7f, 1e-7f, 1e-7, pi / 2},
};

TEST(plane_functions, direction_angles_along_axes_and_diagonals) {
    for (const angle_case& c : angle_cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        // The r of 7 must come back unchanged; the -1 values lie outside the expected angles, so
        // an angle left unwritten fails.
        eye_angles out{7.0f, -1.0f, -1.0f};
        direction_angles(c.x, c.y, c.z, out);
        // Float results of double angles below 2 pi: within 1e-6.
        EXPECT_NEAR(out.phi, c.phi, 1e-6);
        EXPECT_NEAR(out.theta, c.theta, 1e-6);
        EXPECT_EQ(out.r, 7.0f);
    }
}

TEST(plane_functions, dot_row_and_col_invert_the_numbering) {
    body b;
    b.nv = 3;
    // Each row holds nv + 1 = 4 dots and numbering starts at 1: dot 12 gives (12 - 1) / 4 = 2 with
    // remainder 3, hence row 2, column 3.
    const int32_t cases[][3] = {{1, 0, 0}, {4, 0, 3}, {5, 1, 0}, {12, 2, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(dot_row(c[0], b), c[1]) << c[0];
        EXPECT_EQ(dot_col(c[0], b), c[2]) << c[0];
    }
}

TEST(plane_functions, line_has_end_compares_records_not_positions) {
    // Nothing but the address sets twin_of_a apart from a, so a comparison by value would wrongly
    // accept it.
    pdot a, b, twin_of_a;
    box_edge e{&a, &b};
    EXPECT_EQ(line_has_end(e, &a), 1);
    EXPECT_EQ(line_has_end(e, &b), 1);
    EXPECT_EQ(line_has_end(e, &twin_of_a), 0);
}

}  // namespace
