// Whole pictures of real demo surfaces in the three views, with box, labels and axes,
// drawn on the raster surface and written as PNG files under the test output folder
// for a look; their pixels are checked where the outcome is certain.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "geometry_fixture.h"
#include "platform/pm_gpi.h"
#include "platform/raster/palette.h"
#include "platform/raster/png_file.h"
#include "platform/raster/raster_surface.h"
#include "render/axes.h"
#include "render/device_mapping.h"
#include "render/scene_drawing.h"

namespace {

constexpr int picture_cx = 640;
constexpr int picture_cy = 480;

class render_picture_test : public geometry_test {
protected:
    void SetUp() override {
        geometry_test::SetUp();
        scene.window_cx = picture_cx;
        scene.window_cy = picture_cy;
        scene.centre_x = picture_cx / 2;
        scene.centre_y = picture_cy / 2;
        scene.hps = &raster;
        FATTRS font;
        std::snprintf(font.szFacename, sizeof font.szFacename, "Tms Rmn");
        GpiCreateLogFont(scene.hps, nullptr, 1, &font);
        GpiSetCharSet(scene.hps, 1);
        GpiSetCharMode(scene.hps, CM_MODE3);
    }

    // The redraw of the program for one model with its body axes, then the world axes.
    void draw_picture(model& m) {
        compute_scale(scene, view_half_width);
        clear_picture(scene);
        draw_model(scene, m);
        if (m.body_axes == 1) draw_body_axes(scene, m);
        draw_world_axes(scene);
    }

    int count_pixels(uint32_t pixel) const {
        int n = 0;
        for (uint32_t p : raster.buffer()) n += p == pixel;
        return n;
    }

    // Whether `pixel` is found within `radius` of device point p.
    bool near_pixel(POINTL p, int radius, uint32_t pixel) const {
        for (int y = p.y - radius; y <= p.y + radius; ++y)
            for (int x = p.x - radius; x <= p.x + radius; ++x)
                if (raster.pixel(x, y) == pixel) return true;
        return false;
    }

    // Device centre of the cell nearest the eye: painted last, so nothing of the mesh covers it.
    POINTL nearest_cell_centre(const model& m) const {
        const body& b = first_body(m);
        const body_proj& p = first_proj(m);
        const int32_t r = b.nv + 1;
        float best = 0;
        POINTL at{};
        for (int32_t i = 0; i < b.nu; ++i)
            for (int32_t j = 0; j < b.nv; ++j) {
                const int32_t k = r * i + j + 1;
                const int32_t corners[4] = {k, k + r, k + r + 1, k + 1};
                float key = 0;
                pdot centre;
                centre.img_x = centre.img_y = 0;
                for (int32_t c : corners) {
                    key += 0.25f * p.pdots[c].depth;
                    centre.img_x += 0.25f * p.pdots[c].img_x;
                    centre.img_y += 0.25f * p.pdots[c].img_y;
                }
                if (best == 0 || key < best) {
                    best = key;
                    image_to_device(scene, centre, at);
                }
            }
        return at;
    }

    raster_surface raster{picture_cx, picture_cy};
};

enum class mesh_view { wire, hidden, covered };

struct picture_case {
    int slot;
    const char* name;
};

TEST_F(render_picture_test, demo_surfaces_in_every_view_show_surface_box_and_axes) {
    const picture_case models[] = {{2, "model3_sphere"}, {3, "model4_wavy_ring"}, {6, "model7_ripple"}};
    const struct {
        mesh_view view;
        const char* name;
    } views[] = {{mesh_view::wire, "wire"}, {mesh_view::hidden, "hidden"}, {mesh_view::covered, "covered"}};
    const uint32_t black = palette_pixel(CLR_BLACK);

    for (const picture_case& c : models) {
        model& m = build_demo(c.slot, demo_grid_size, demo_grid_size);
        reproject_model(m, reprojection::full);
        m.active = 1;
        m.wire_box = 1;
        m.num_labels = 1;
        for (const auto& v : views) {
            m.hide_lines = v.view == mesh_view::hidden;
            m.cover_surf = v.view == mesh_view::covered;
            draw_picture(m);
            const std::string name = std::string(c.name) + "_" + v.name;
            std::string error;
            EXPECT_TRUE(write_png(raster, std::string(ORBALIND_TEST_OUTPUT) + "/render_" + name + ".png", &error))
                << error;

            const uint32_t mesh = palette_pixel(v.view == mesh_view::covered ? first_proj(m).colour : CLR_BLUE);
            EXPECT_GT(count_pixels(mesh), 500) << name;
            EXPECT_GT(count_pixels(palette_pixel(CLR_YELLOW)), 50) << name << ": world axes";
            EXPECT_GT(count_pixels(palette_pixel(CLR_DARKGRAY)), 200) << name << ": the box";
            EXPECT_GT(count_pixels(palette_pixel(CLR_PALEGRAY)), 50) << name << ": the labels";
            if (v.view == mesh_view::covered) {
                EXPECT_TRUE(near_pixel(nearest_cell_centre(m), 2, mesh)) << name << ": the nearest cell";
            }
            // The model's box lies well inside the window: its corners are background.
            for (POINTL corner : {POINTL{0, 0}, POINTL{picture_cx - 12, 0}, POINTL{0, picture_cy - 12},
                                  POINTL{picture_cx - 12, picture_cy - 12}})
                for (int y = corner.y; y < corner.y + 12; ++y)
                    for (int x = corner.x; x < corner.x + 12; ++x)
                        ASSERT_EQ(raster.pixel(x, y), black) << name << " at " << x << ',' << y;
        }
        clear_all_models();
    }
}

}  // namespace
