// Faults the soak found, kept as short cases of their own.
#include <gtest/gtest.h>

#include "model/model.h"
#include "shell/commands.h"
#include "shell/shell_flags.h"
#include "shell_fixture.h"
#include "resources/resource_ids.h"

namespace {

class soak_regression_test : public shell_fixture {};

// A Cut drag straight up spans a box one pixel wide; clearing it once painted past the
// end of the pixel row (the fault shows as a crash or, under the sanitizer, an overflow).
TEST_F(soak_regression_test, cut_box_one_pixel_wide_is_cleared_inside_the_surface) {
    ws.menu_command(IDM_CUT);
    ws.press(1, 100, 100);
    ws.move(100, 300);
    ws.release(1, 100, 300);
    ws.pump();
    ASSERT_EQ(scene.clip_box[clip_left], scene.clip_box[clip_right]);
    ASSERT_EQ(scene.box_mode, 1);
    ws.menu_command(IDM_REDRAW);
    ws.pump();
    EXPECT_EQ(raster().pixel(101, 200), raster().pixel(99, 200)) << "nothing beside the one-pixel box changes";
}

}  // namespace
