#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "geometry_fixture.h"
#include "lines/orientation.h"

namespace {

using orientation_test = geometry_test;

// Unit cells in the plane z = 0, dot (i, j) at (i, j, 0).
void flat(int32_t i, int32_t j, dot& d) { d = dot{float(i), float(j), 0.0f}; }

TEST_F(orientation_test, unit_square_cell_has_twice_the_unit_normal_for_both_splits) {
    test_grid g(1, 1, flat);
    for (int code : {orientation_13, orientation_24}) {
        vec3 out;
        av_orientation(g.b, 0, 0, code, out);
        EXPECT_EQ(out.x, 0.0f);
        EXPECT_EQ(out.y, 0.0f);
        EXPECT_EQ(out.z, 2.0f);
    }
}

TEST_F(orientation_test, vector_operations) {
    vec3 c;
    vec_cross({1, 0, 0}, {0, 1, 0}, c);
    EXPECT_EQ(c.z, 1.0f);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(vec_dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_EQ(vec_dist({1, 2, 3}, {4, 6, 3}), 5.0f);
}

// Two cells along u, the upper one either flat or folded back over the shared line
// so that it faces -z. The eye (default: theta 70 degrees) lies on the +z side.
void two_cells(bool folded, int32_t i, int32_t j, dot& d) {
    if (i < 2 || !folded)
        d = dot{float(i), float(j), 0.0f};
    else
        d = dot{0.0f, float(j), 0.5f};  // past the shared line i = 1, above the lower cell
}

TEST_F(orientation_test, view_angle2_is_positive_across_a_flat_line_and_negative_across_a_fold) {
    {
        test_grid g(2, 1, [](int32_t i, int32_t j, dot& d) { two_cells(false, i, j, d); });
        EXPECT_GT(view_angle2(eye, view_state.screen_dist, g.b, 0, 0, shared_next_row), 0.0f);
    }
    {
        test_grid g(2, 1, [](int32_t i, int32_t j, dot& d) { two_cells(true, i, j, d); });
        EXPECT_LT(view_angle2(eye, view_state.screen_dist, g.b, 0, 0, shared_next_row), 0.0f);
    }
}

TEST_F(orientation_test, corner_agreements_are_minus_one_where_both_outer_cells_are_missing) {
    test_grid g(3, 4, flat);
    EXPECT_EQ(corner_agreement_13(g.b, 0, 3), -1.0f);
    EXPECT_EQ(corner_agreement_13(g.b, 2, 0), -1.0f);
    EXPECT_EQ(corner_agreement_24(g.b, 0, 0), -1.0f);
    EXPECT_EQ(corner_agreement_24(g.b, 2, 3), -1.0f);
}

TEST_F(orientation_test, agreements_of_a_consistently_oriented_flat_grid_are_positive) {
    test_grid g(4, 5, [](int32_t i, int32_t j, dot& d) { d = dot{2.0f * i + 0.3f * j, float(j), 0.1f * i}; });
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            for (float a : {corner_agreement_13(g.b, i, j), corner_agreement_24(g.b, i, j)})
                if (a != -1.0f) {
                    EXPECT_GT(a, 0.0f) << i << "," << j;
                }
        }
    }
}

TEST_F(orientation_test, grids_one_cell_wide_read_only_existing_cells) {
    // Every cell of a 1 x 3 grid misses both outer cells of one pair or the other.
    test_grid g(1, 3, flat);
    for (int32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(corner_agreement_13(g.b, 0, j), -1.0f);
        EXPECT_EQ(corner_agreement_24(g.b, 0, j), -1.0f);
    }
}

// The sweep over a whole grid takes both orientations of a cell at once; they must be
// the very floats that av_orientation gives one code at a time, since the diagonals and
// the silhouette follow from comparisons of them. Random cells, with coordinates over
// many magnitudes so that rounding differs from cell to cell.
TEST_F(orientation_test, both_orientations_at_once_are_the_single_code_values_bit_for_bit) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    test_grid g(6, 7, [&](int32_t, int32_t, dot& d) {
        d = dot{std::ldexp(mantissa(rng), exponent(rng)), std::ldexp(mantissa(rng), exponent(rng)),
                std::ldexp(mantissa(rng), exponent(rng))};
    });
    const auto same = [](vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t j = 0; j < 7; ++j) {
            vec3 o13, o24, single13, single24;
            cell_orientations(g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1), g.at(i, j + 1), o13, o24);
            av_orientation(g.b, i, j, orientation_13, single13);
            av_orientation(g.b, i, j, orientation_24, single24);
            EXPECT_TRUE(same(o13, single13)) << i << "," << j;
            EXPECT_TRUE(same(o24, single24)) << i << "," << j;
        }
    }
}

// The diagnostics go to standard output; the child sends it to stderr for the matcher.
void with_stdout_on_stderr() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST_F(orientation_test, unknown_codes_end_the_program_with_their_message) {
    test_grid g(2, 2, flat);
    EXPECT_EXIT(
        {
            with_stdout_on_stderr();
            view_angle2(eye, view_state.screen_dist, g.b, 0, 0, 7);
        },
        testing::ExitedWithCode(1), "in 'view_angle2'\\.\\.\\.\\. no such a possibility: i = 7\n");
    EXPECT_EXIT(
        {
            with_stdout_on_stderr();
            vec3 out;
            av_orientation(g.b, 0, 0, 23, out);
        },
        testing::ExitedWithCode(1), "in 'av_orientation'\\.\\.\\.\\. no such a possibility: i = 23\n");
}

}  // namespace
