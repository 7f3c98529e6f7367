// The normals and light of lit surfaces: one point's normal worked out alone against the
// normals of the whole mesh, and a row's light against each point's worked out alone,
// where poles and flat rows leave points without a normal of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "render/surface_lighting.h"

namespace {

bool same_bits(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_each_normal_as_the_whole(const body& b) {
    const std::vector<vec3> all = vertex_normals(b);
    ASSERT_EQ(all.size(), size_t(b.nu + 1) * size_t(b.nv + 1));
    for (int32_t i = 0; i <= b.nu; ++i)
        for (int32_t j = 0; j <= b.nv; ++j)
            EXPECT_TRUE(same_bits(vertex_normal(b, i, j), all[size_t(i) * size_t(b.nv + 1) + size_t(j)])) << i << "," << j;
}

// A 6 x 4 grid whose rows 0, 1 and 5 collapse to a point, so that rows 2 and 3 have no
// normal of their own on one side; a NaN point has none either.
void collapsed_rows_and_a_nan_point(int32_t i, int32_t j, dot& d) {
    const bool collapsed = i == 0 || i == 1 || i == 5;
    d = {collapsed ? 0.0f : float(j), float(i), collapsed ? 0.0f : 0.3f * float(i * j)};
    if (i == 3 && j == 2) d.x = NAN;
}

TEST_F(geometry_test, normal_of_a_point_alone_is_its_normal_among_all_on_the_sphere_with_its_poles) {
    expect_each_normal_as_the_whole(first_body(build_demo(2, 16, 12)));
}

TEST_F(geometry_test, points_of_rows_that_collapse_take_the_nearest_normal_along_u_alone_too) {
    test_grid g(6, 4, collapsed_rows_and_a_nan_point);
    expect_each_normal_as_the_whole(g.b);
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_each_row_lit_as_its_points(const body& b, vec3 eye, vector_lanes lanes) {
    row_light row;
    for (int32_t i = 0; i <= b.nu; ++i) {
        light_mesh_row(b, i, eye, row, lanes);
        ASSERT_EQ(row.colour.size(), size_t(b.nv + 1));
        for (int32_t j = 0; j <= b.nv; ++j) {
            const vec3 n = vertex_normal(b, i, j);
            const dot& p = b.dots[i * (b.nv + 1) + j + 1];
            const light_share alone = head_light(n, {p.x, p.y, p.z}, eye);
            const bool away = n.x * (eye.x - p.x) + n.y * (eye.y - p.y) + n.z * (eye.z - p.z) < 0.0f;
            EXPECT_TRUE(same_bits(row.colour[size_t(j)], alone.colour)) << i << "," << j;
            EXPECT_TRUE(same_bits(row.highlight[size_t(j)], alone.highlight)) << i << "," << j;
            EXPECT_EQ(row.turned_away[size_t(j)], away) << i << "," << j;
        }
    }
}

// Every row's light as light_mesh_row gives it in either vectors, one row_light reused
// from row to row, against head_light of each point with its own vertex_normal: the
// same floats.
void expect_each_row_lit_as_its_points(const body& b, vec3 eye) {
    for (vector_lanes lanes : {vector_lanes::widest, vector_lanes::base}) {
        SCOPED_TRACE(lanes == vector_lanes::base ? "base lanes" : "widest lanes");
        expect_each_row_lit_as_its_points(b, eye, lanes);
    }
}

TEST_F(geometry_test, light_of_a_row_is_the_light_of_its_points_alone) {
    // Eyes outside the sphere, inside it (its inner side lit, backs turned), on one of
    // its points (no direction to the light) and at an infinite distance.
    const body& sphere = first_body(build_demo(2, 16, 12));
    const dot& on_it = sphere.dots[5 * 13 + 7 + 1];
    const vec3 eyes[] = {{30.0f, -20.0f, 10.0f}, {0.5f, 0.25f, -0.5f}, {on_it.x, on_it.y, on_it.z}, {INFINITY, 0.0f, 0.0f}};
    for (const vec3& eye : eyes) {
        SCOPED_TRACE(testing::Message() << "eye " << eye.x << "," << eye.y << "," << eye.z);
        expect_each_row_lit_as_its_points(sphere, eye);
    }
}

TEST_F(geometry_test, light_of_a_row_without_normals_of_its_own_is_the_light_of_its_points_alone) {
    {
        SCOPED_TRACE("collapsed rows and a NaN point");
        test_grid g(6, 4, collapsed_rows_and_a_nan_point);
        expect_each_row_lit_as_its_points(g.b, {2.0f, -5.0f, 40.0f});
    }
    {
        SCOPED_TRACE("every point in one place: no normal anywhere, ambient light only");
        test_grid g(3, 3, [](int32_t, int32_t, dot& d) { d = {1.0f, 2.0f, 3.0f}; });
        expect_each_row_lit_as_its_points(g.b, {2.0f, -5.0f, 40.0f});
    }
}

}  // namespace
