#include "platform/raster/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/raster/raster_surface.h"

namespace {

struct png_failure {
    char message[256] = {};
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    if (failure) std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Encodes the rows into `file`; every object that must survive an error jump is
// created by the caller, so nothing is skipped by it.
bool encode(FILE* file, const raster_surface& surface, std::vector<png_byte>& row, png_failure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int w = surface.width(), h = surface.height();
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = surface.pixels() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const raster_surface& surface, const std::string& path, std::string* error) {
    if (surface.width() <= 0 || surface.height() <= 0) return fail(error, "the picture is empty");
    std::vector<png_byte> row(static_cast<size_t>(surface.width()) * 3);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(error, "cannot open " + path + ": " + std::strerror(errno));
    png_failure failure;
    const bool encoded = encode(file, surface, row, failure);
    errno = 0;
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int reason = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!encoded) return fail(error, "cannot write " + path + ": " + failure.message);
    if (!written) return fail(error, "cannot write " + path + ": " + (reason ? std::strerror(reason) : "write error"));
    return true;
}
