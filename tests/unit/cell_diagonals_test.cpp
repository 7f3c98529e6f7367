// The diagonals worked out from the dots alone against the line table's, and the lit
// picture of a model built without its line table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "lines/cell_diagonals.h"
#include "platform/raster/raster_surface.h"
#include "render/device_mapping.h"
#include "render/shaded_scene.h"

namespace {

std::vector<uint8_t> table_diagonals(const body& b, const body_proj& p) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < b.nu; ++i)
        for (int32_t j = 0; j < b.nv; ++j) out.push_back(line_diagonal(p.lines[diag_line_index(i, j, b)]) == diagonal_24);
    return out;
}

struct demo_case {
    const char* name;
    int slot;
    int32_t nu, nv;
    bool both_occur;  // curved, at least two cells each way: both diagonals are chosen
};

class cell_diagonals_test : public geometry_test, public ::testing::WithParamInterface<demo_case> {};

TEST_P(cell_diagonals_test, dots_give_the_diagonals_of_the_line_table) {
    const demo_case& c = GetParam();
    model& m = build_demo(c.slot, c.nu, c.nv);
    const std::vector<uint8_t> expected = table_diagonals(first_body(m), first_proj(m));
    for (vector_lanes lanes : {vector_lanes::widest, vector_lanes::base}) {
        std::vector<uint8_t> along_24;
        cell_diagonals(first_body(m), along_24, lanes);
        EXPECT_EQ(along_24, expected) << (lanes == vector_lanes::base ? "base lanes" : "widest lanes");
    }
    if (c.both_occur) {
        EXPECT_NE(std::count(expected.begin(), expected.end(), 1), 0);
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0), 0);
    }
}

// The flat square ties everywhere; the sphere has rows meeting in its poles; one cell
// wide grids have cells with no corner neighbours at all, and take 1-3 throughout.
INSTANTIATE_TEST_SUITE_P(demos, cell_diagonals_test,
                         ::testing::Values(demo_case{"flat_square", 0, 12, 9, false},
                                           demo_case{"cylinder", 1, 17, 23, true}, demo_case{"sphere", 2, 24, 24, true},
                                           demo_case{"wavy_ring", 3, 31, 19, true},
                                           demo_case{"spiral_shell", 4, 40, 40, true},
                                           demo_case{"ripple", 6, 61, 57, true},
                                           demo_case{"one_cell_along_u", 6, 1, 30, false},
                                           demo_case{"one_cell_along_v", 2, 30, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Odd dots on a small curved grid: not numbers, infinite, or repeated so that edges and
// cross products are exactly zero (of either sign), as at a pole.
struct odd_dots_case {
    const char* name;
    void (*spoil)(int32_t i, int32_t j, dot& d);
};

class odd_dots_test : public geometry_test, public ::testing::WithParamInterface<odd_dots_case> {};

TEST_P(odd_dots_test, odd_dots_give_the_diagonals_of_the_line_table) {
    test_grid g(8, 7, [](int32_t i, int32_t j, dot& d) {
        d = {float(i), float(j), std::sin(float(i * j)) * 0.7f};
        GetParam().spoil(i, j, d);
    });
    construct_body_lines(eye, view_state.screen_dist, g.b, g.p);
    for (vector_lanes lanes : {vector_lanes::widest, vector_lanes::base}) {
        std::vector<uint8_t> along_24;
        cell_diagonals(g.b, along_24, lanes);
        EXPECT_EQ(along_24, table_diagonals(g.b, g.p)) << (lanes == vector_lanes::base ? "base lanes" : "widest lanes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    grids, odd_dots_test,
    ::testing::Values(odd_dots_case{"not_numbers",
                                    [](int32_t i, int32_t j, dot& d) {
                                        if ((i == 3 && j == 4) || (i == 6 && j == 0)) d.z = NAN;
                                    }},
                      odd_dots_case{"infinite",
                                    [](int32_t i, int32_t j, dot& d) {
                                        if (i == 2 && j == 5) d.x = INFINITY;
                                        if (i == 5 && j == 2) d.z = -INFINITY;
                                    }},
                      odd_dots_case{"repeated",
                                    [](int32_t i, int32_t j, dot& d) {
                                        // Row 0 meets in one point; rows 4 and 5 coincide; column 3 is flat.
                                        if (i == 0) d = {0, 0, 0};
                                        if (i == 5) d = {4.0f, float(j), std::sin(float(4 * j)) * 0.7f};
                                        if (j == 3) d.z = 0;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

class lit_without_table_test : public geometry_test {};

// The headless renderer builds no line table for a lit picture.
TEST_F(lit_without_table_test, lit_picture_of_a_model_built_without_its_line_table_is_unchanged) {
    raster_surface surface(320, 240);
    draw_on(surface, 320, 240);
    auto draw = [&](line_table_need need) {
        model& m = demo_models[2];  // the sphere
        if (m.in_use == 1) release_model(m);
        m.patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[2]};
        first_body(m).nu = 40;
        first_body(m).nv = 40;
        first_proj(m).colour = demo_colours[2];
        construct_model(2, need);
        m.active = 1;
        m.cover_surf = 1;
        draw_lit(m);
        return surface.buffer();
    };
    const std::vector<uint32_t> with_table = draw(line_table_need::needed);
    EXPECT_EQ(first_proj(demo_models[2]).n_lines, 3 * 40 * 40 + 80);
    const std::vector<uint32_t> without = draw(line_table_need::not_drawn);
    EXPECT_EQ(first_proj(demo_models[2]).n_lines, 0);
    EXPECT_EQ(without, with_table);
}

}  // namespace
