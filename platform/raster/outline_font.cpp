/*
 * Finds, loads and rasterises outline fonts, filling its caches on demand. A face name leads
 * through the kept answers or fontconfig to a file and index, and from there through FreeType to a
 * font whose glyphs are read one at a time in em units. Rasterising places such an outline with a
 * matrix and an origin and renders it into a one-bit mask. Both paths share one FreeType library,
 * held with the opened fonts in a function-local static, and both give nothing when that library
 * could not be started.
 */
#include "platform/raster/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <type_traits>

#include "platform/bounds.h"
#include "platform/raster/font_cache.h"
#include "platform/raster/font_locate.h"

namespace {

class freetype_font final : public outline_font {
public:
    // Takes ownership of `face`, which the destructor releases. FreeType gives the descender as
    // negative below the baseline, hence the change of sign.
    explicit freetype_font(FT_Face face) : face_(face) {
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        const double em = face_->units_per_EM > 0 ? face_->units_per_EM : 1000.0;
        ascender = std::max(0.0, face_->ascender / em);
        descender = std::max(0.0, -face_->descender / em);
    }
    ~freetype_font() override { FT_Done_Face(face_); }

    const glyph_outline& glyph(unsigned char c) const override {
        // A glyph that failed to load is kept as an empty outline, so it is not tried again. The
        // array never moves its slots, so the returned reference lasts as long as the font.
        std::optional<glyph_outline>& slot = glyphs_[c];
        if (!slot) slot = load(c);
        return *slot;
    }

private:
    glyph_outline load(unsigned char c) const {
        glyph_outline g;
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        // FT_LOAD_NO_SCALE leaves the coordinates in font units, which is what makes the division
        // by `em` below right.
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return g;
        const FT_GlyphSlot slot = face_->glyph;
        const double em = face_->units_per_EM > 0 ? face_->units_per_EM : 1000.0;
        // Set before the format test, so a glyph without an outline still carries its advance.
        g.advance = slot->metrics.horiAdvance / em;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
        const FT_Outline& o = slot->outline;
        for (int i = 0; i < static_cast<int>(o.n_points); ++i) {
            g.x.push_back(o.points[i].x / em);
            g.y.push_back(o.points[i].y / em);
            g.tags.push_back(static_cast<uint8_t>(o.tags[i]));
        }
        for (int i = 0; i < static_cast<int>(o.n_contours); ++i) g.contour_ends.push_back(o.contours[i]);
        g.flags = o.flags;
        return g;
    }

    FT_Face face_;
    mutable std::array<std::optional<glyph_outline>, 256> glyphs_;
};

// The process's font engine and the fonts opened so far, by face name: a cache of the
// installed font files, not program state. What it answers for a face depends only on
// those files, so dropping it could change no picture, and the surfaces keep pointers
// into it across scene resets; it therefore lives, filled on demand, until exit.
struct font_library {
    FT_Library library = nullptr;
    std::map<std::string, std::unique_ptr<freetype_font>> by_file;
    std::map<std::string, font_match> by_face;
    bool fontconfig_loaded = false;
    timespec fontconfig_began{};

    font_library() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~font_library() {
        // The fonts go first: each destructor calls FT_Done_Face, which needs the library still
        // alive.
        by_file.clear();
        if (library) FT_Done_FreeType(library);
    }

    font_match find(const std::string& face) {
        auto known = by_face.find(face);
        if (known != by_face.end()) return known->second;
        font_match m;
        if (library) {
            if (std::optional<font_location> where = locate(face)) {
                m.font = open(*where);
                m.exact = m.font && where->exact;
            }
        }
        // Failures are stored too, so a face without a font is looked up once.
        by_face[face] = m;
        return m;
    }

    // The answer of the last run while fontconfig's inputs are unchanged, so that most
    // runs never load its configuration; else fontconfig's own, kept for the next run.
    std::optional<font_location> locate(const std::string& face) {
        const std::string folder = font_cache_folder();
        // The kept answers are consulted only until fontconfig is loaded. A kept "no font" has an
        // outer value and an empty inner one, and is returned without loading anything.
        if (!fontconfig_loaded) {
            if (std::optional<std::optional<font_location>> cached = cached_font_location(folder, face))
                return *cached;
            // The time must be taken before FcInit reads any file, since save_font_cache judges
            // the stamps against it. If FcInit fails the flag stays false, and the next new face
            // starts again from the kept answers.
            clock_gettime(CLOCK_REALTIME, &fontconfig_began);
            if (!FcInit()) return std::nullopt;
            fontconfig_loaded = true;
        }
        std::optional<font_location> where = locate_font(nullptr, face);
        std::vector<std::string> faces;
        for (const auto& [asked, match] : by_face) faces.push_back(asked);
        // `find` enters the face in `by_face` after this returns, so it has to be added by hand.
        faces.push_back(face);
        save_font_cache(folder, nullptr, faces, fontconfig_began);
        return where;
    }

    const outline_font* open(const font_location& where) {
        // Faces that resolve to the same file and index share one font. The map holds pointers to
        // the fonts, so adding entries does not move the objects already handed out.
        const std::string key = where.file + "#" + std::to_string(where.index);
        auto it = by_file.find(key);
        if (it != by_file.end()) return it->second.get();
        FT_Face face = nullptr;
        if (FT_New_Face(library, where.file.c_str(), where.index, &face) != 0) return nullptr;
        if (!FT_IS_SCALABLE(face)) {
            // No freetype_font owns the face yet, so it is released here.
            FT_Done_Face(face);
            return nullptr;
        }
        auto font = std::make_unique<freetype_font>(face);
        const outline_font* result = font.get();
        by_file[key] = std::move(font);
        return result;
    }
};

font_library& installed_fonts() {
    static font_library cache;
    return cache;
}

// Outline coordinates relative to the mask must stay well inside the engine's range.
constexpr double largest_glyph_pixels = 200000.0;

}  // namespace

font_match find_outline_font(const std::string& face) { return installed_fonts().find(face); }

bool rasterize_glyph(const glyph_outline& glyph, const text_matrix& m, double ox, double oy,
                     const pixel_rect& clip, glyph_mask& out) {
    const size_t n = glyph.x.size();
    if (n == 0 || glyph.contour_ends.empty() || clip.empty() || !installed_fonts().library) return false;
    // Point and contour counts, and the contour ends cast further down, then fit a signed 16-bit
    // field.
    if (n > 32767 || glyph.contour_ends.size() > 32767) return false;

    // Working storage kept from glyph to glyph, so that text drawn again allocates nothing.
    using tag_type = std::remove_pointer_t<decltype(FT_Outline::tags)>;
    using contour_type = std::remove_pointer_t<decltype(FT_Outline::contours)>;
    struct scratch {
        std::vector<double> px, py;
        std::vector<FT_Vector> points;
        std::vector<tag_type> tags;
        std::vector<contour_type> contours;
    };
    thread_local scratch work;

    // Device points and their bounds.
    std::vector<double>& px = work.px;
    std::vector<double>& py = work.py;
    px.resize(n);
    py.resize(n);
    bounds2<double> hull = bounds2<double>::none();
    for (size_t i = 0; i < n; ++i) {
        px[i] = ox + m.xx * glyph.x[i] + m.xy * glyph.y[i];
        py[i] = oy + m.yx * glyph.x[i] + m.yy * glyph.y[i];
        // Must come before the bounds are used, because NaN would slip through the comparisons
        // below.
        if (!std::isfinite(px[i]) || !std::isfinite(py[i])) return false;
        hull.add(px[i], py[i]);
    }
    const double x_min = hull.x_min, x_max = hull.x_max, y_min = hull.y_min, y_max = hull.y_max;
    if (x_max - x_min > largest_glyph_pixels || y_max - y_min > largest_glyph_pixels) return false;
    // Compared as doubles, before the casts to int64_t: a glyph far outside the clip leaves here,
    // so its huge coordinates are never converted.
    if (x_max < static_cast<double>(clip.x0) || x_min > static_cast<double>(clip.x1) ||
        y_max < static_cast<double>(clip.y0) || y_min > static_cast<double>(clip.y1))
        return false;
    // The right and top edges are exclusive, hence the + 1: x from 2.3 to 5.0 gives columns 2 up
    // to but not including 6.
    const pixel_rect cover{static_cast<int64_t>(std::floor(x_min)), static_cast<int64_t>(std::floor(y_min)),
                           static_cast<int64_t>(std::ceil(x_max)) + 1, static_cast<int64_t>(std::ceil(y_max)) + 1};
    const pixel_rect r = intersect(cover, clip);
    if (r.empty()) return false;

    // `out` is untouched by the returns above, but from here on it is overwritten even if the
    // engine then fails.
    out.x0 = r.x0;
    out.y0 = r.y0;
    out.width = static_cast<int>(r.x1 - r.x0);
    out.height = static_cast<int>(r.y1 - r.y0);
    // Whole bytes per row: a width of 10 takes 2 bytes. The buffer is cleared because a reused
    // mask still holds the former glyph's bits.
    out.pitch = (out.width + 7) / 8;
    out.bits.assign(static_cast<size_t>(out.pitch) * out.height, 0);

    // The outline in 26.6 pixels relative to the mask's lower-left corner.
    std::vector<FT_Vector>& points = work.points;
    std::vector<tag_type>& tags = work.tags;
    std::vector<contour_type>& contours = work.contours;
    points.resize(n);
    tags.resize(n);
    contours.resize(glyph.contour_ends.size());
    for (size_t i = 0; i < n; ++i) {
        // 64 units make a pixel, so 3.5 pixels right of the mask's edge becomes 224. Points
        // outside the mask are kept, negative or too large, and the engine clips them.
        points[i].x = static_cast<FT_Pos>(std::lround((px[i] - static_cast<double>(r.x0)) * 64.0));
        points[i].y = static_cast<FT_Pos>(std::lround((py[i] - static_cast<double>(r.y0)) * 64.0));
        tags[i] = static_cast<tag_type>(glyph.tags[i]);
    }
    for (size_t i = 0; i < contours.size(); ++i) contours[i] = static_cast<contour_type>(glyph.contour_ends[i]);

    FT_Outline outline{};
    outline.n_points = static_cast<decltype(outline.n_points)>(n);
    outline.n_contours = static_cast<decltype(outline.n_contours)>(contours.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contours.data();
    outline.flags = glyph.flags;

    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(out.height);
    bitmap.width = static_cast<unsigned>(out.width);
    // A positive pitch makes the engine store the top row first, the order glyph_mask::on reverses
    // when it reads a row.
    bitmap.pitch = out.pitch;
    bitmap.buffer = out.bits.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    return FT_Outline_Get_Bitmap(installed_fonts().library, &outline, &bitmap) == 0;
}

// Builds the images of the em's width and upright vectors, then turns both by the baseline angle;
// they become the columns of the matrix.
text_matrix make_text_matrix(SIZEF box, GRADIENTL angle, POINTL shear) {
    const double cx = box.cx / 65536.0, cy = box.cy / 65536.0;
    double slant = 0, up = 1;
    if (shear.y != 0) {
        // Only the ratio of the shear counts: (1, 2) gives 0.5, so a box 20 high leans 10 to the
        // right at its top. A negative y turns the uprights downwards, and y = 0 means no shear.
        slant = static_cast<double>(shear.x) / std::fabs(static_cast<double>(shear.y));
        up = shear.y > 0 ? 1 : -1;
    }
    double c = 1, s = 0;
    const double length = std::hypot(static_cast<double>(angle.x), static_cast<double>(angle.y));
    // Only the direction of the angle counts: (3, 4) gives c = 0.6 and s = 0.8. A zero vector
    // keeps the baseline horizontal.
    if (length > 0) {
        c = angle.x / length;
        s = angle.y / length;
    }
    const double ux = cx, uy = 0;                      // the em's width vector before turning
    const double vx = slant * cy, vy = up * cy;        // its upright vector
    // A 10 by 20 box with angle (0, 1) and no shear gives {0, -20, 10, 0}: the text runs upwards
    // and its uprights point left.
    return {c * ux - s * uy, c * vx - s * vy, s * ux + c * uy, s * vx + c * vy};
}
