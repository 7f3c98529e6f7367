// Text on the raster surface: logical fonts, the character attributes, strings, text
// boxes and centred window text, drawn from outline fonts without anti-aliasing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster/outline_font.h"
#include "platform/raster/palette.h"
#include "platform/raster/raster_surface.h"
#include "platform/raster/smooth_line.h"
#include "platform/raster/text_placement.h"

namespace {

// The highest identifier and also the last index of fonts_ and font_registered_, which hold 255
// entries each, so raising it means enlarging both arrays.
constexpr LONG last_lcid = 254;
constexpr LONG font_found = 2;
constexpr LONG font_stand_in = 1;
constexpr const char* default_face = "Tms Rmn";

// Nearest 32-bit value of a pixel coordinate; non-finite values never reach here.
LONG saturate_long(double v) {
    // Only NaN differs from itself. It would fail both range tests below and reach lround, whose
    // result is then unspecified.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<LONG>(std::lround(v));
}

LONG saturate_long(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, -2147483647 - 1, 2147483647));
}

// Sum of the glyph advances, left unrounded and unscaled; callers apply the text matrix. The cast
// keeps bytes from 128 up from becoming negative character codes where char is signed.
double string_advance(const outline_font& font, LONG count, const char* text) {
    double width = 0;
    for (LONG i = 0; i < count; ++i) width += font.glyph(static_cast<unsigned char>(text[i])).advance;
    return width;
}

}  // namespace

LONG raster_surface::create_log_font(LONG lcid, const FATTRS& attrs) {
    if (lcid < 1 || lcid > last_lcid) return 0;
    // strnlen bounds the read by the field's size, so a name that fills szFacename without a
    // terminating zero is still handled.
    const std::string face(attrs.szFacename, strnlen(attrs.szFacename, sizeof attrs.szFacename));
    const font_match m = find_outline_font(face.empty() ? default_face : face);
    fonts_[lcid] = m.font;
    // Set even when no font was found: current_font() then returns null for this identifier
    // instead of falling back to the default face.
    font_registered_[lcid] = true;
    if (!m.font) return 0;
    return m.exact ? font_found : font_stand_in;
}

void raster_surface::set_char_set(LONG lcid) {
    // An unregistered or out-of-range identifier is ignored and the previous character set stays
    // in force.
    if (lcid == LCID_DEFAULT || (lcid >= 1 && lcid <= last_lcid && font_registered_[lcid])) char_set_ = lcid;
}

void raster_surface::set_char_mode(LONG mode) { char_mode_ = mode; }
void raster_surface::set_char_box(SIZEF box) { char_box_ = box; }

void raster_surface::set_char_angle(GRADIENTL angle) { char_angle_ = angle; }
void raster_surface::set_char_shear(POINTL shear) { char_shear_ = shear; }

const outline_font* raster_surface::current_font() const {
    if (char_set_ >= 1 && char_set_ <= last_lcid && font_registered_[char_set_]) return fonts_[char_set_];
    return find_outline_font(default_face).font;
}

// Corners are offsets from the string's starting point, not device positions. All stay zero when
// there is no font, no text or no positive count.
void raster_surface::query_text_box(LONG count, const char* text, POINTL out[5]) const {
    for (int i = 0; i < TXTBOX_COUNT; ++i) out[i] = {};
    const outline_font* font = current_font();
    if (!font || !text || count <= 0) return;
    const text_matrix m = make_text_matrix(char_box_, char_angle_, char_shear_);
    const double w = string_advance(*font, count, text);
    const double top = font->ascender, bottom = -font->descender;
    // Maps u along the baseline and v above it through the matrix, rounding only the result. With
    // xx = 12 and yx = 0, an advance of 2.5 puts TXTBOX_CONCAT at (30, 0).
    auto at = [&](double u, double v) {
        return POINTL{saturate_long(m.xx * u + m.xy * v), saturate_long(m.yx * u + m.yy * v)};
    };
    out[TXTBOX_TOPLEFT] = at(0, top);
    out[TXTBOX_BOTTOMLEFT] = at(0, bottom);
    out[TXTBOX_TOPRIGHT] = at(w, top);
    out[TXTBOX_BOTTOMRIGHT] = at(w, bottom);
    out[TXTBOX_CONCAT] = at(w, 0);
}

POINTL raster_surface::draw_string(POINTL at, LONG count, const char* text, uint32_t colour, mix_kind mix,
                                   bool back_overpaint, const pixel_rect& clip) {
    const outline_font* font = current_font();
    if (!font || !text || count <= 0) return at;
    const text_matrix m = make_text_matrix(char_box_, char_angle_, char_shear_);

    if (back_overpaint && !clip.empty()) {
        // The text box in the back colour, under the characters.
        POINTL box[TXTBOX_COUNT];
        query_text_box(count, text, box);
        // Walks round the perimeter. Taking top left, bottom left, top right, bottom right in turn
        // would cross over and fill a bow tie.
        const int order[4] = {TXTBOX_BOTTOMLEFT, TXTBOX_BOTTOMRIGHT, TXTBOX_TOPRIGHT, TXTBOX_TOPLEFT};
        poly_edge edges[4];
        size_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const POINTL a = box[order[i]], b = box[order[(i + 1) % 4]];
            // Coordinates are widened before adding so that a far-off start cannot overflow. An
            // edge that is refused leaves its slot to the next one.
            if (make_poly_edge(int64_t(at.x) + a.x, int64_t(at.y) + a.y, int64_t(at.x) + b.x, int64_t(at.y) + b.y,
                               edges[n]))
                ++n;
        }
        int64_t y_low = INT64_MAX, y_high = INT64_MIN, crossings[4];
        for (size_t i = 0; i < n; ++i) {
            y_low = std::min(y_low, edges[i].y_low);
            y_high = std::max(y_high, edges[i].y_high);
        }
        for_each_polygon_span<true>(edges, n, y_low, y_high, clip, crossings, [&](int64_t y, int64_t a, int64_t b) {
            uint32_t* row = buffer_.data() + index_of(0, y);
            std::fill(row + a, row + b, back_pixel_);
        });
    }

    // Kept from string to string: text drawn again allocates nothing.
    thread_local glyph_mask mask;
    double pen = 0;
    for (LONG i = 0; i < count; ++i) {
        const glyph_outline& g = font->glyph(static_cast<unsigned char>(text[i]));
        // Each origin comes from the unrounded running advance, so rounding errors do not build up
        // along the string.
        const double ox = at.x + m.xx * pen, oy = at.y + m.yx * pen;
        // Advanced before either continue below, so a character that paints nothing still takes up
        // its width.
        pen += g.advance;
        if (smooth_ && mix == mix_kind::overpaint && draw_smooth_glyph(g, m, ox, oy, clip, colour)) continue;
        if (!rasterize_glyph(g, m, ox, oy, clip, mask)) continue;
        for (int row = 0; row < mask.height; ++row) {
            uint32_t* line = buffer_.data() + index_of(mask.x0, mask.y0 + row);
            for (int col = 0; col < mask.width; ++col) {
                if (!mask.on(col, row)) continue;
                // Flips the colour bits and keeps the top byte; a pixel covered by two characters
                // of the string returns to its old colour.
                if (mix == mix_kind::invert)
                    line[col] ^= 0x00FFFFFF;
                else
                    line[col] = colour;
            }
        }
    }
    return {saturate_long(at.x + m.xx * pen), saturate_long(at.y + m.yx * pen)};
}

bool raster_surface::draw_smooth_glyph(const glyph_outline& g, const text_matrix& m, double ox, double oy,
                                       const pixel_rect& clip, uint32_t colour) {
    // Four by four samples a pixel: the glyph drawn four times as large, each pixel
    // taking the colour by the share of its samples the outline covers.
    constexpr int n = 4;
    thread_local glyph_mask fine;
    thread_local std::vector<uint8_t> cover;
    const text_matrix big{m.xx * n, m.xy * n, m.yx * n, m.yy * n};
    // Matrix, origin and clip must all grow by the same factor, or the samples would not line up
    // with the pixels they are counted into.
    const pixel_rect big_clip{clip.x0 * n, clip.y0 * n, clip.x1 * n, clip.y1 * n};
    if (!rasterize_glyph(g, big, ox * n, oy * n, big_clip, fine)) return false;
    // Floor division keeps negative coordinates in the right pixel, where plain division would
    // pull -3 / 4 to 0. Samples -3 to 6 cover pixels -1 to 1, so w is 3.
    const int64_t x0 = floor_div64(fine.x0, n), y0 = floor_div64(fine.y0, n);
    const int64_t x1 = floor_div64(fine.x0 + fine.width - 1, n), y1 = floor_div64(fine.y0 + fine.height - 1, n);
    const int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    cover.assign(size_t(w * h), 0);
    for (int row = 0; row < fine.height; ++row) {
        const int64_t y = floor_div64(fine.y0 + row, n) - y0;
        // A count reaches at most 16, well within a byte.
        for (int col = 0; col < fine.width; ++col)
            if (fine.on(col, row)) ++cover[size_t(y * w + floor_div64(fine.x0 + col, n) - x0)];
    }
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            const uint8_t c = cover[size_t(y * w + x)];
            // index_of() needs a position inside the buffer, so pixels outside the clip are
            // dropped before it is called.
            if (c == 0 || !clip.contains(x0 + x, y0 + y)) continue;
            uint32_t& p = buffer_[index_of(x0 + x, y0 + y)];
            // Four covered samples of 16 give a share of 0.25, mixed with what is already there,
            // including a back colour box painted beforehand.
            p = blend_pixel(p, colour, float(c) / float(n * n));
        }
    return true;
}

void raster_surface::char_string_at(POINTL at, LONG count, const char* text) {
    // With nothing to draw, draw_string() returns `at`, so the current position still moves there.
    position_ = draw_string(at, count, text, line_pixel_, mix_kind_, back_overpaint_, clip_);
}

void raster_surface::draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground, LONG,
                               ULONG flags) {
    if (!text) return;
    // A negative count means zero-terminated text, scanned for at most 1048576 characters.
    const LONG n = count < 0 ? static_cast<LONG>(strnlen(text, 1 << 20)) : count;
    POINTL box[TXTBOX_COUNT];
    query_text_box(n, text, box);
    const text_start at = place_text_box(box, rect, flags);
    const bool attrs = (flags & DT_TEXTATTRS) != 0;
    const pixel_rect clip = intersect(clip_, {rect.xLeft, rect.yBottom, rect.xRight, rect.yTop});
    // The returned concatenation point is dropped, so unlike char_string_at() this leaves the
    // current position alone. The back colour box appears only with DT_TEXTATTRS.
    draw_string({saturate_long(at.x), saturate_long(at.y)}, n, text, attrs ? line_pixel_ : palette_pixel(foreground),
                attrs ? mix_kind_ : mix_kind::overpaint, attrs && back_overpaint_, clip);
}
