// The scene session drawn into a surface other than the window's: the same picture as
// the window shows, nothing drawn on the window meanwhile, and the models' own options
// left as they were by the views that override them.
#include <gtest/gtest.h>

#include <vector>

#include "command_test_support.h"
#include "library/scene_session.h"
#include "platform/raster/raster_surface.h"
#include "render/device_mapping.h"
#include "shell/title_screen.h"

namespace {

class scene_session_test : public command_test {
protected:
    void SetUp() override {
        command_test::SetUp();
        build_demo(2, 10, 10);
        command(IDM_SELECT_ALL);
        command(IDM_HIDE_HIDDEN_LINES);
        command(IDM_BOUNDING_WIRE_BOX);
        command(IDM_REDRAW);
    }

    // The scene drawn in `view` into a fresh raster surface of the window's size, set up
    // as the window's first paint leaves its own.
    std::vector<uint32_t> draw_elsewhere(scene_view view) {
        raster_surface page(scene.window_cx, scene.window_cy);
        create_label_font(&page, "Tms Rmn");
        leave_title_state(&page);
        scene_pass pass;
        pass.view = view;
        draw_scene(scene, &page, pass);
        return {page.pixels(), page.pixels() + size_t(scene.window_cx) * size_t(scene.window_cy)};
    }
};

TEST_F(scene_session_test, another_surface_gets_the_window_picture_and_the_window_nothing) {
    const HPS window = scene.hps;
    surface().clear();
    const std::vector<uint32_t> elsewhere = draw_elsewhere(scene_view::as_chosen);
    EXPECT_EQ(scene.hps, window);
    EXPECT_EQ(surface().drawing_count(), 0u);
    const uint32_t* shown = raster().pixels();
    EXPECT_TRUE(std::equal(elsewhere.begin(), elsewhere.end(), shown));
}

// The mapping is the pass's own: one left in the scene by an earlier window size or
// observer changes nothing drawn, and the scene holds the pass's mapping afterwards.
TEST_F(scene_session_test, a_pass_maps_the_scene_itself_whatever_mapping_it_held) {
    const float mapped = map_to_device(scene, view_half_width).scale;
    ASSERT_GT(mapped, 0.0f);
    for (float stale : {0.0f, mapped * 3.0f}) {
        SCOPED_TRACE(stale);
        scene.scale = stale;
        const std::vector<uint32_t> elsewhere = draw_elsewhere(scene_view::as_chosen);
        EXPECT_EQ(scene.scale, mapped);
        const uint32_t* shown = raster().pixels();
        EXPECT_TRUE(std::equal(elsewhere.begin(), elsewhere.end(), shown));
    }
}

TEST_F(scene_session_test, overriding_views_leave_the_model_options_as_they_were) {
    const model& m = demo_models[2];
    for (scene_view view : {scene_view::wire, scene_view::covered, scene_view::contour}) {
        draw_elsewhere(view);
        EXPECT_EQ(m.hide_lines, 1);
        EXPECT_EQ(m.cover_surf, 0);
        EXPECT_EQ(m.wire_box, 1);
    }
    // The wire view differs from the hidden-line view the model's options choose.
    EXPECT_NE(draw_elsewhere(scene_view::wire), draw_elsewhere(scene_view::as_chosen));
}

}  // namespace
