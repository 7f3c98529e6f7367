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

// Checks the PNG writer by round trip: pixels are drawn on a surface or built by formula, encoded
// to a file or to memory, decoded again by libpng and compared as RGB triples. Both decoding
// helpers return an empty vector and leave the sizes untouched on failure, so callers start the
// sizes at 0 and the size assertions fail before the pixels are compared. The last test takes the
// other path, where writing has to fail and explain itself.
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
    // Surface y counts upwards from the bottom, so on a picture two rows high y = 1 is the top
    // row, which comes first in the PNG.
    POINTL corner{0, 1}, right{2, 1};
    GpiSetCurrentPosition(&s, &corner);
    GpiLine(&s, &right);  // the top row
    GpiSetColor(&s, CLR_DARKCYAN);
    POINTL low_right{2, 0};
    GpiSetCurrentPosition(&s, &low_right);
    // A line that ends where it starts still lights its one pixel, here the bottom right one: the
    // last triple in the expected list.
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

// Decodes PNG bytes to RGB with libpng's own reader; also gives the stored bit depth.
std::vector<uint8_t> decode_rgb(const std::string& bytes, int& width, int& height, int& bit_depth) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // 8 + 4 + 4 + 4 + 4 = 24 bytes precede the bit depth; the successful decode above means they
    // are present.
    bit_depth = static_cast<uint8_t>(bytes[24]);  // IHDR: after the signature, length, type, width, height
    return rgb;
}

TEST(raster_png, pictures_of_any_number_of_colours_read_back_exactly_in_the_fewest_index_bits) {
    struct colour_case {
        int colours;
        int bit_depth;  // bits per stored sample: 8 for RGB beyond 256 colours
    };
    // The counts sit on both sides of each limit: 2 colours fit 1 bit and 3 need 2, 4 fit 2 bits
    // and 5 need 4, 16 fit 4 bits and 17 need 8.
    const colour_case cases[] = {{1, 1},  {2, 1},  {3, 2},    {4, 2},   {5, 4},
                                 {16, 4}, {17, 8}, {256, 8}, {257, 8}, {1000, 8}};
    // Widths that leave a part-filled last byte for every packing, and one that fills it.
    for (const int width : {1, 13, 40}) {
        for (const colour_case& c : cases) {
            SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(c.colours) + " colours");
            // Rounds up to enough rows for each colour once, then adds two: 17 colours at width 13
            // give 2 + 2 = 4 rows, 52 pixels.
            const int height = (c.colours + width - 1) / width + 2;
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
            std::vector<uint8_t> expected;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // Every colour at least once, in an order that is no run; the alpha byte is not stored.
                const uint32_t k = i < size_t(c.colours) ? uint32_t(i) : uint32_t(i * 7 % c.colours);
                // An odd multiplier maps different k to different 24-bit values, so the picture
                // has exactly the intended number of colours.
                const uint32_t rgb = (k * 0x9E3779u) & 0xFFFFFF;
                // Alpha alternates, so three colours can appear as six 32-bit values; a writer
                // that counted alpha would choose 4 bits instead of 2.
                pixels[i] = (i % 2 ? 0xFF000000u : 0x12000000u) | rgb;
                expected.insert(expected.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
            }
            std::string bytes, error;
            ASSERT_TRUE(encode_png_pixels(pixels.data(), width, height, bytes, &error)) << error;
            int w = 0, h = 0, depth = 0;
            const std::vector<uint8_t> rgb = decode_rgb(bytes, w, h, depth);
            ASSERT_EQ(w, width);
            ASSERT_EQ(h, height);
            EXPECT_EQ(rgb, expected);
            EXPECT_EQ(depth, c.bit_depth);
        }
    }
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
        // Opening the full device works and writing to it fails, which tests late errors; systems
        // without that character device skip the case.
        if (c.path == "/dev/full" && (stat(c.path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))) continue;
        raster_surface s(c.width, c.height);
        std::string error;
        EXPECT_FALSE(write_png(s, c.path, &error));
        EXPECT_FALSE(error.empty());
        // The empty picture is refused for its size, so its reason need not name the path.
        if (c.width > 0) {
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
        // The reason is optional: a null pointer must still give false.
        EXPECT_FALSE(write_png(s, c.path, nullptr));
    }
}

}  // namespace
