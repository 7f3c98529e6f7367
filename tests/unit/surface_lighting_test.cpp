// The normals of lit surfaces: one point's normal worked out alone against the normals
// of the whole mesh, where poles and flat rows leave points without a normal of their own.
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

TEST_F(geometry_test, normal_of_a_point_alone_is_its_normal_among_all_on_the_sphere_with_its_poles) {
    expect_each_normal_as_the_whole(first_body(build_demo(2, 16, 12)));
}

TEST_F(geometry_test, points_of_rows_that_collapse_take_the_nearest_normal_along_u_alone_too) {
    // Rows 0, 1 and 5 collapse to a point; rows 2 and 3 have no normal of their own
    // on one side; a NaN point has none either.
    test_grid g(6, 4, [](int32_t i, int32_t j, dot& d) {
        const bool collapsed = i == 0 || i == 1 || i == 5;
        d = {collapsed ? 0.0f : float(j), float(i), collapsed ? 0.0f : 0.3f * float(i * j)};
        if (i == 3 && j == 2) d.x = NAN;
    });
    expect_each_normal_as_the_whole(g.b);
}

}  // namespace
