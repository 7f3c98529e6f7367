#include <gtest/gtest.h>

#include <cmath>

#include "model/demo_surfaces.h"

namespace {

struct generator_case {
    int slot;
    float x, y, z;
};

// Values at (u, v) = (1, 0.5), known to four decimals; hence the 6e-5 tolerance
// (half a unit of the fourth decimal plus float rounding of values up to 26).
const generator_case at_one_half[] = {
    {0, 12.0f, 6.0f, 0.0f},           {1, 10.5310f, 5.7531f, 0.1592f}, {2, 8.8615f, 4.8411f, 6.4836f},
    {3, 10.5053f, 5.7391f, 4.6730f},  {4, 2.8450f, 1.5542f, 5.0488f},  {5, 1.2362f, 0.6753f, 12.0f},
    {6, 12.0f, 6.0f, 26.3464f},
};

TEST(demo_surfaces, generators_give_known_points_at_one_and_one_half) {
    for (const generator_case& c : at_one_half) {
        SCOPED_TRACE(c.slot);
        dot d;
        EXPECT_EQ(demo_generators[c.slot](1.0f, 0.5f, &d), &d);
        EXPECT_NEAR(d.x, c.x, 6e-5);
        EXPECT_NEAR(d.y, c.y, 6e-5);
        EXPECT_NEAR(d.z, c.z, 6e-5);
    }
}

TEST(demo_surfaces, ripple_takes_its_limit_at_the_exact_centre) {
    dot centre, near;
    ripple(0.0f, 0.0f, &centre);
    ripple(1e-4f, 0.0f, &near);
    // 12 pi 0.85 with pi = 3.141592654; the float of it is within 4e-6.
    EXPECT_NEAR(centre.z, 37.699111848 * 0.85, 4e-6);
    EXPECT_NEAR(centre.z, near.z, 1e-4);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
}

TEST(demo_surfaces, slots_bind_menu_colours) {
    const int32_t expected[] = {4, 14, 5, 10, 12, 3, 11};
    for (int k = 0; k < demo_slot_count; ++k) EXPECT_EQ(demo_colours[k], expected[k]) << k;
}

}  // namespace
