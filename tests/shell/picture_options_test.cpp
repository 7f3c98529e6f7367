// The picture options of View > Options: Shaded Surfaces, Height Colours and Smooth
// Edges switch with their check marks, are kept in the profile, and change what Redraw
// draws in the window.
#include <gtest/gtest.h>

#include <set>

#include "command_test_support.h"
#include "platform/raster/raster_surface.h"
#include "resources/resource_ids.h"

namespace {

struct option_case {
    const char* name;
    USHORT item;
    const char* key;
    int16_t shell_state::*flag;
};

class picture_option_test : public command_test, public ::testing::WithParamInterface<option_case> {};

TEST_P(picture_option_test, choosing_the_item_switches_it_and_keeps_it_in_the_profile) {
    const option_case& c = GetParam();
    EXPECT_FALSE(ws.menu_checked(c.item));
    command(c.item);
    EXPECT_EQ(shell.*c.flag, 1);
    EXPECT_TRUE(ws.menu_checked(c.item));
    EXPECT_EQ(ws.profile()["options"][c.key], "1");
    command(c.item);
    EXPECT_EQ(shell.*c.flag, 0);
    EXPECT_FALSE(ws.menu_checked(c.item));
    EXPECT_EQ(ws.profile()["options"][c.key], "0");
}

INSTANTIATE_TEST_SUITE_P(
    options, picture_option_test,
    ::testing::Values(option_case{"shaded", IDM_SHADED_SURFACES, "shaded_on", &shell_state::shaded_on},
                      option_case{"height", IDM_HEIGHT_COLOURS, "height_colours_on", &shell_state::height_colours_on},
                      option_case{"smooth", IDM_SMOOTH_EDGES, "smooth_edges_on", &shell_state::smooth_edges_on}),
    [](const auto& info) { return std::string(info.param.name); });

class restarted_picture_test : public command_test {
    void configure(fake_window_system& fake) override {
        fake.profile()["options"]["shaded_on"] = "1";
        fake.profile()["options"]["smooth_edges_on"] = "1";
    }
};

TEST_F(restarted_picture_test, a_new_run_starts_with_the_picture_options_of_the_last) {
    EXPECT_EQ(shell.shaded_on, 1);
    EXPECT_TRUE(ws.menu_checked(IDM_SHADED_SURFACES));
    EXPECT_EQ(shell.smooth_edges_on, 1);
    EXPECT_TRUE(ws.menu_checked(IDM_SMOOTH_EDGES));
    EXPECT_EQ(shell.height_colours_on, 0);
    EXPECT_FALSE(ws.menu_checked(IDM_HEIGHT_COLOURS));
}

// The colours of the window's picture.
std::set<uint32_t> colours_of(const raster_surface& r) { return {r.buffer().begin(), r.buffer().end()}; }

TEST_F(command_test, redraw_with_shaded_surfaces_draws_the_covered_model_lit) {
    build_demo(2, 16, 16);  // the sphere
    command(IDM_SELECT_ALL);
    command(IDM_COVERING_SURFACES);
    command(IDM_REDRAW);
    ASSERT_NE(ws.client_raster(), nullptr);
    // Flat fills in the colour indexes only.
    EXPECT_LE(colours_of(*ws.client_raster()).size(), 16u);
    command(IDM_SHADED_SURFACES);
    command(IDM_REDRAW);
    // Light falling off across the sphere: many shades.
    EXPECT_GT(colours_of(*ws.client_raster()).size(), 100u);
    command(IDM_SHADED_SURFACES);
    command(IDM_REDRAW);
    EXPECT_LE(colours_of(*ws.client_raster()).size(), 16u);
}

}  // namespace
