#include "platform/raster/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/raster/raster_surface.h"

namespace {

struct png_target {
    std::string* bytes = nullptr;
    char message[256] = {};
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* target = static_cast<png_target*>(png_get_error_ptr(png));
    std::snprintf(target->message, sizeof target->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<png_target*>(png_get_io_ptr(png));
    target->bytes->append(reinterpret_cast<const char*>(data), length);
}

void on_flush(png_structp) {}

// The colours of a picture when there are at most 256 of them, with each pixel's index.
// The program's pictures use the sixteen palette colours, so nearly every picture is
// written as 8-bit indexes: a third of the bytes to compress.
struct indexed_picture {
    std::vector<png_color> palette;
    std::vector<png_byte> indexes;
};

// Whether the `run` pixels at `p` all have the colour `rgb`; written as one reduction
// so that the compiler compares many pixels at once.
constexpr size_t run = 16;
bool same_colour_run(const uint32_t* p, uint32_t rgb) {
    uint32_t differ = 0;
    for (size_t i = 0; i < run; ++i) differ |= p[i] ^ rgb;
    return (differ & 0xFFFFFF) == 0;
}

bool index_colours(const uint32_t* pixels, size_t count, indexed_picture& out) {
    constexpr size_t slots = 1024;  // open addressing, kept under a quarter full
    uint32_t keys[slots];
    int16_t values[slots];
    for (size_t i = 0; i < slots; ++i) values[i] = -1;
    out.indexes.resize(count);
    png_byte* indexes = out.indexes.data();
    uint32_t last = ~pixels[0] & 0xFFFFFF;
    png_byte last_index = 0;
    for (size_t k = 0; k < count;) {
        // Pictures are mostly long runs of one colour: those are taken a block at a time.
        // A pixel of another colour than the last starts no block, and the lit surfaces'
        // many colours are taken pixel by pixel without looking further.
        if (((pixels[k] ^ last) & 0xFFFFFF) == 0 && k + run <= count && same_colour_run(pixels + k, last)) {
            std::memset(indexes + k, last_index, run);
            k += run;
            continue;
        }
        const uint32_t rgb = pixels[k] & 0xFFFFFF;
        if (rgb != last) {
            size_t slot = (rgb * 2654435761u) >> 22;
            while (values[slot] >= 0 && keys[slot] != rgb) slot = (slot + 1) % slots;
            if (values[slot] < 0) {
                if (out.palette.size() == 256) return false;
                keys[slot] = rgb;
                values[slot] = static_cast<int16_t>(out.palette.size());
                out.palette.push_back(png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                                                static_cast<png_byte>(rgb)});
            }
            last = rgb;
            last_index = static_cast<png_byte>(values[slot]);
        }
        indexes[k++] = last_index;
    }
    return true;
}

// The fewest bits per pixel (1, 2, 4 or 8) that hold an index into `colours` colours:
// the program's pictures mostly have a handful, and fewer bytes take less to compress.
int index_bits(size_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    return colours <= 16 ? 4 : 8;
}

// Packs the `width` indexes of one row `bits` to a byte (1, 2 or 4), the first in the
// highest bits, the unused bits of the last byte zero.
template <int bits>
void pack_indexes(const png_byte* indexes, int width, png_byte* out) {
    constexpr int per_byte = 8 / bits;
    const int whole = width / per_byte;
    for (int b = 0; b < whole; ++b) {
        const png_byte* in = indexes + b * per_byte;
        unsigned byte = 0;
        for (int j = 0; j < per_byte; ++j) byte = (byte << bits) | in[j];
        out[b] = static_cast<png_byte>(byte);
    }
    const int rest = width - whole * per_byte;
    if (rest == 0) return;
    unsigned byte = 0;
    for (int j = 0; j < per_byte; ++j) byte = (byte << bits) | (j < rest ? indexes[whole * per_byte + j] : 0);
    out[whole] = static_cast<png_byte>(byte);
}

void pack_indexes(const png_byte* indexes, int width, int bits, png_byte* out) {
    switch (bits) {
    case 1: pack_indexes<1>(indexes, width, out); break;
    case 2: pack_indexes<2>(indexes, width, out); break;
    default: pack_indexes<4>(indexes, width, out); break;
    }
}

// Every object that must outlive an error jump belongs to the caller.
bool encode(const uint32_t* pixels, int w, int h, const indexed_picture* indexed, png_target& target,
            std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(target.message, sizeof target.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, on_write, on_flush);
    const int bits = indexed ? index_bits(indexed->palette.size()) : 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), bits,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, const_cast<png_color*>(indexed->palette.data()),
                     static_cast<int>(indexed->palette.size()));
    // Pictures are mostly flat colour on black: without row filters and at zlib's fastest
    // level the file is hardly larger, and encoding takes a fraction of the time; runs of
    // one colour are what there is to find, and looking only for them makes it smaller.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    // A picture of many colours (lit surfaces, colours by height, smooth edges) has few
    // runs across its surfaces but repeats along them: zlib's own matching finds those,
    // and is as fast.
    png_set_compression_strategy(png, indexed && bits < 8 ? Z_RLE : Z_DEFAULT_STRATEGY);
    // Every index is one of the palette's by construction: libpng need not check each row.
    if (indexed) png_set_check_for_invalid_index(png, 0);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        if (indexed) {
            const png_byte* indexes = indexed->indexes.data() + static_cast<size_t>(y) * w;
            if (bits < 8) {
                pack_indexes(indexes, w, bits, row.data());
                png_write_row(png, row.data());
            } else {
                png_write_row(png, const_cast<png_byte*>(indexes));
            }
            continue;
        }
        const uint32_t* src = pixels + static_cast<size_t>(y) * w;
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

bool encode_png_pixels(const uint32_t* pixels, int width, int height, std::string& bytes, std::string* error) {
    bytes.clear();
    if (!pixels || width <= 0 || height <= 0) {
        if (error) *error = "the picture is empty";
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    png_target target;
    target.bytes = &bytes;
    indexed_picture indexed;
    const bool few_colours = index_colours(pixels, static_cast<size_t>(width) * height, indexed);
    if (encode(pixels, width, height, few_colours ? &indexed : nullptr, target, row)) return true;
    if (error) *error = target.message;
    bytes.clear();
    return false;
}

bool encode_png(const raster_surface& surface, std::string& bytes, std::string* error) {
    return encode_png_pixels(surface.pixels(), surface.width(), surface.height(), bytes, error);
}

bool write_png(const raster_surface& surface, const std::string& path, std::string* error) {
    std::string bytes;
    if (!encode_png(surface, bytes, error)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    int reason = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written && error) *error = "cannot write " + path + ": " + (reason ? std::strerror(reason) : "write error");
    return written;
}
