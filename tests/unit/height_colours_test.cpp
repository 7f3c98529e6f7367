// Colours by height: the colour maps' ends, the ripple's lowest and highest points, and
// the colour bar's labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "recording_surface.h"
#include "render/colour_maps.h"
#include "render/shaded_scene.h"

namespace {

// The name doubles as the suffix of the generated test names, so each must be unique and made of
// letters, digits and underscores.
struct map_case {
    const char* name;
    colour_map_kind map;
    uint32_t first, last;  // 0xFFRRGGBB
};

class colour_map_test : public ::testing::TestWithParam<map_case> {};

TEST_P(colour_map_test, ends_are_the_maps_first_and_last_colours_and_values_beyond_clamp) {
    const map_case& c = GetParam();
    EXPECT_EQ(rgb_pixel(colour_map_at(c.map, 0.0f)), c.first);
    EXPECT_EQ(rgb_pixel(colour_map_at(c.map, 1.0f)), c.last);
    EXPECT_EQ(rgb_pixel(colour_map_at(c.map, -3.0f)), c.first);
    EXPECT_EQ(rgb_pixel(colour_map_at(c.map, 7.0f)), c.last);
    // NaN compares false with every number, so clamping by comparisons alone could let it through;
    // the map must still give its first colour.
    EXPECT_EQ(rgb_pixel(colour_map_at(c.map, NAN)), c.first);
}

// Each map brightens steadily from its first colour to its last.
TEST_P(colour_map_test, lightness_rises_along_the_map) {
    // Weighted sum of red, green and blue, with green counting most. The weights add up to 1, so a
    // grey keeps its own level. The comparison below is strict: two equal neighbours among the 101
    // samples fail.
    auto luma = [&](float t) {
        const rgb_colour c = colour_map_at(GetParam().map, t);
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    };
    for (int k = 0; k < 100; ++k) EXPECT_LT(luma(k / 100.0f), luma((k + 1) / 100.0f)) << k;
}

// The last argument names the cases, giving for example
// maps/colour_map_test.lightness_rises_along_the_map/viridis instead of a bare index.
INSTANTIATE_TEST_SUITE_P(maps, colour_map_test,
                         ::testing::Values(map_case{"viridis", colour_map_kind::viridis, 0xFF440154, 0xFFFDE725},
                                           map_case{"cividis", colour_map_kind::cividis, 0xFF00224E, 0xFFFEE838},
                                           map_case{"grey", colour_map_kind::grey, 0xFF282828, 0xFFFFFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

class ripple_colours_test : public geometry_test {};

TEST_F(ripple_colours_test, lowest_point_takes_the_first_colour_and_highest_the_last) {
    model& m = build_demo(6, 30, 30);  // the ripple
    m.active = 1;
    m.cover_surf = 1;
    // The call takes no model, so the range can only come from the shared records; the two flags
    // are therefore set first.
    const height_range range = coloured_height_range();
    ASSERT_TRUE(range.known);
    const body& b = first_body(m);
    // Dots are numbered from 1. The strict comparisons below keep the first of several equally low
    // or high dots.
    int32_t low = 1, high = 1;
    for (int32_t k = 1; k <= first_proj(m).n_dots; ++k) {
        if (b.dots[k].z < b.dots[low].z) low = k;
        if (b.dots[k].z > b.dots[high].z) high = k;
    }
    // Compared without tolerance: the range must hold the heights of the dots themselves, not
    // rounded ones.
    EXPECT_EQ(range.low, b.dots[low].z);
    EXPECT_EQ(range.high, b.dots[high].z);
    picture_style st;
    st.colours = colour_source::height;
    for (colour_map_kind map : {colour_map_kind::viridis, colour_map_kind::grey}) {
        st.colour_map = map;
        const std::vector<rgb_colour> colours = covered_point_colours(m, st, range, view_state.screen_dist);
        ASSERT_EQ(colours.size(), size_t(first_proj(m).n_dots));
        // The colours are numbered from 0, so dot k has its colour at k - 1.
        EXPECT_EQ(rgb_pixel(colours[size_t(low - 1)]), rgb_pixel(colour_map_at(map, 0)));
        EXPECT_EQ(rgb_pixel(colours[size_t(high - 1)]), rgb_pixel(colour_map_at(map, 1)));
    }
    // Without height colours the model keeps its own colour everywhere.
    st.colours = colour_source::model;
    for (const rgb_colour& c : covered_point_colours(m, st, range, view_state.screen_dist))
        EXPECT_EQ(rgb_pixel(c), rgb_pixel(covered_point_colours(m, st, range, view_state.screen_dist)[0]));
}

TEST_F(ripple_colours_test, colour_bar_is_labelled_with_the_range_to_two_decimals) {
    recording_surface surface;
    scene.hps = &surface;
    scene.window_cx = 640;
    scene.window_cy = 480;
    // Values that tell rounding from cutting off: -6.9581 gives -6.96, where cutting gives -6.95.
    // 32.0449 gives 32.04, where rounding first to 32.045 and then again could give 32.05.
    const height_range range{true, -6.9581f, 32.0449f};
    draw_colour_bar(scene, colour_map_kind::viridis, range);
    std::vector<std::string> texts;
    for (const surface_op& op : surface.ops_of(surface_op_kind::char_string_at)) texts.push_back(op.text);
    // The whole list is compared, so the low label must be drawn first and no other text may be
    // drawn this way.
    EXPECT_EQ(texts, (std::vector<std::string>{"-6.96", "32.04"}));
}

}  // namespace
