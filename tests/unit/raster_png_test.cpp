// The PNG writer: the picture reads back pixel for pixel, top row first, and every
// failure comes back as false with a reason.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/raster/png_file.h"
#include "platform/raster/raster_surface.h"

namespace {

std::vector<uint8_t> read_rgb(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

TEST(raster_png, picture_reads_back_pixel_for_pixel_top_row_first) {
    raster_surface s(3, 2);
    GpiSetColor(&s, CLR_RED);
    POINTL corner{0, 1}, right{2, 1};
    GpiSetCurrentPosition(&s, &corner);
    GpiLine(&s, &right);  // the top row
    GpiSetColor(&s, CLR_DARKCYAN);
    POINTL low_right{2, 0};
    GpiSetCurrentPosition(&s, &low_right);
    GpiLine(&s, &low_right);

    const std::string path = std::string(ORBALIND_TEST_OUTPUT) + "/raster_png_roundtrip.png";
    std::string error;
    ASSERT_TRUE(write_png(s, path, &error)) << error;
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = read_rgb(path, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 0, 255, 0, 0,   // top row
                                           0,   0, 0, 0,   0, 0, 0, 128, 128};
    EXPECT_EQ(rgb, expected);
    std::remove(path.c_str());
}

TEST(raster_png, failures_are_reported_with_a_reason) {
    struct failure_case {
        const char* name;
        int width, height;
        std::string path;
    };
    const failure_case cases[] = {
        {"missing folder", 2, 2, std::string(ORBALIND_TEST_OUTPUT) + "/no such folder/x.png"},
        {"full device", 64, 64, "/dev/full"},
        {"empty picture", 0, 5, std::string(ORBALIND_TEST_OUTPUT) + "/raster_png_empty.png"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st{};
        if (c.path == "/dev/full" && (stat(c.path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))) continue;
        raster_surface s(c.width, c.height);
        std::string error;
        EXPECT_FALSE(write_png(s, c.path, &error));
        EXPECT_FALSE(error.empty());
        if (c.width > 0) {
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
        EXPECT_FALSE(write_png(s, c.path, nullptr));
    }
}

}  // namespace
