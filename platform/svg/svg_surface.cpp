// Sections: page and document; drawing state; paints and groups; lines; boxes;
// polygons; text; erase and window fills.
//
// Device space is kept inside the document: one outer group turns y upwards and puts
// pixel (x, y) of the raster picture on the unit square centred at (x, y). Lines run
// through pixel centres as the raster lines do; filled areas without a border follow the
// raster's rule that a pixel is inside when its centre is, so their corners sit half a
// pixel lower and further left.
#include "platform/svg/svg_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bounds.h"
#include "platform/raster/dense_patterns.h"
#include "platform/raster/outline_font.h"
#include "platform/raster/palette.h"
#include "platform/raster/text_placement.h"
#include "platform/svg/svg_markup.h"

namespace {

// Figures are cut this far beyond the page, so that the cut edges and their strokes
// never show, and no coordinate in the document is far from the page.
constexpr double page_margin = 4.0;
constexpr LONG last_lcid = 254;
constexpr const char* default_face = "Tms Rmn";
constexpr const char* font_families = "'Nimbus Roman','Nimbus Roman No9 L',Times,'Times New Roman',serif";
constexpr uint32_t white_pixel = 0xFFFFFFFF;
// The raster surface rasterises no glyph larger than this.
constexpr double largest_glyph_pixels = 200000.0;

svg_point to_point(POINTL p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }


LONG saturate_long(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<LONG>(std::lround(v));
}

void append_pair(std::string& out, double x, double y) {
    append_number(out, x);
    out += ' ';
    append_number(out, y);
}

// Runs of lit pixels of one pattern tile as a path, tile row r being device rows y & 7 == r.
std::string pattern_path(const uint8_t* rows) {
    std::string d;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8;) {
            if (((rows[r] >> c) & 1) == 0) {
                ++c;
                continue;
            }
            int end = c;
            while (end < 8 && ((rows[r] >> end) & 1) != 0) ++end;
            d += 'M';
            append_pair(d, c, r);
            d += 'h';
            append_number(d, static_cast<int64_t>(end - c));
            d += "v1h";
            append_number(d, static_cast<int64_t>(c - end));
            d += 'z';
            c = end;
        }
    }
    return d;
}

}  // namespace

// ---- Page and document ------------------------------------------------------

svg_surface::svg_surface(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    page_ = {-page_margin, -page_margin, width_ - 1 + page_margin, height_ - 1 + page_margin};
}

std::string svg_surface::document() const {
    std::string out;
    out.reserve(body_.size() + defs_.size() + 512);
    const auto w = static_cast<int64_t>(width_), h = static_cast<int64_t>(height_);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    append_number(out, w);
    out += "\" height=\"";
    append_number(out, h);
    out += "\" viewBox=\"0 0 ";
    append_pair(out, static_cast<double>(w), static_cast<double>(h));
    out += "\">\n";
    if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
    out += "<g transform=\"matrix(1 0 0 -1 0.5 ";
    append_number(out, static_cast<double>(h) - 0.5);
    out += ")\">\n<rect x=\"-0.5\" y=\"-0.5\" width=\"";
    append_number(out, w);
    out += "\" height=\"";
    append_number(out, h);
    out += "\" fill=\"#000000\"/>\n";
    out += body_;
    if (group_open_) out += "</g>\n";
    out += "</g>\n</svg>\n";
    return out;
}

// ---- Drawing state ----------------------------------------------------------

void svg_surface::set_color(LONG colour) {
    colour_ = colour;
    area_colour_ = colour;
}

// ---- Paints and groups ------------------------------------------------------

std::string svg_surface::stroke_paint() const {
    const uint32_t pixel = rgb_paint_ ? rgb_ : mix_ == FM_INVERT ? white_pixel : palette_pixel(colour_);
    return "stroke=\"" + colour_text(pixel) + "\"";
}

std::string svg_surface::area_paint() {
    const bool invert = mix_ == FM_INVERT;
    const uint32_t fill = rgb_paint_ ? rgb_ : invert ? white_pixel : palette_pixel(area_colour_);
    if (rgb_paint_) return "fill=\"" + colour_text(fill) + "\"";
    const uint8_t* rows = pattern_rows(pattern_);
    if (!rows) return "fill=\"" + colour_text(fill) + "\"";
    // An inverted pattern changes its lit pixels only.
    const bool back = !invert && back_mix_ == BM_OVERPAINT;
    const std::string key = std::to_string(pattern_) + colour_text(fill) + (back ? colour_text(palette_pixel(back_colour_)) : "");
    auto found = pattern_ids_.find(key);
    if (found == pattern_ids_.end()) {
        const std::string id = 'p' + std::to_string(pattern_ids_.size() + 1);
        // The tile starts at the lower-left corner of pixel (0, 0), so tile row r falls on
        // the device rows whose y & 7 is r, as the raster anchors its patterns.
        defs_ += "<pattern id=\"" + id +
                 "\" patternUnits=\"userSpaceOnUse\" x=\"-0.5\" y=\"-0.5\" width=\"8\" height=\"8\">";
        if (back) defs_ += "<rect width=\"8\" height=\"8\" fill=\"" + colour_text(palette_pixel(back_colour_)) + "\"/>";
        defs_ += "<path fill=\"" + colour_text(fill) + "\" d=\"" + pattern_path(rows) + "\"/></pattern>\n";
        found = pattern_ids_.emplace(key, id).first;
    }
    return "fill=\"url(#" + found->second + ")\"";
}

void svg_surface::use_group(const std::string& attributes) {
    if (group_open_ && group_ == attributes) return;
    if (group_open_) body_ += "</g>\n";
    body_ += "<g " + attributes + ">\n";
    group_ = attributes;
    group_open_ = true;
}

void svg_surface::open_element(const char* tag, bool invert) {
    body_ += '<';
    body_ += tag;
    // White under "difference" turns every colour into its complement, as the invert
    // mix does; a figure drawn twice so comes back to the picture under it. Without
    // anti-aliasing, since a pixel partly covered twice would not come back.
    if (invert) body_ += " style=\"mix-blend-mode:difference;shape-rendering:crispEdges\"";
}

// ---- Lines ------------------------------------------------------------------

void svg_surface::line(POINTL to) {
    const svg_point a = to_point(position_), b = to_point(to);
    position_ = to;
    emit_segment(a, b);
}

void svg_surface::emit_segment(svg_point a, svg_point b) {
    if (line_type_ != LINETYPE_ALTERNATE) {
        double t0 = 0;
        if (!clip_segment(page_, a, b, t0)) return;
        // Square ends cover the end pixels, which the raster line lights too.
        use_group("fill=\"none\" " + stroke_paint() + " stroke-linecap=\"square\"");
        open_element("path", inverting());
        body_ += " d=\"M";
        append_pair(body_, a.x, a.y);
        body_ += 'L';
        append_pair(body_, b.x, b.y);
        body_ += "\"/>\n";
        return;
    }
    // Every other pixel of the raster line is lit, one per step along the major axis:
    // dashes one step long, and the line lengthened by half a step at either end so that
    // the first pixel is a whole dash.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double steps = std::max(std::fabs(dx), std::fabs(dy));
    const double length = std::hypot(dx, dy);
    const double step = steps > 0 ? length / steps : 1.0;
    const double ux = length > 0 ? dx / length : 1.0, uy = length > 0 ? dy / length : 0.0;
    a = {a.x - ux * step / 2, a.y - uy * step / 2};
    b = {b.x + ux * step / 2, b.y + uy * step / 2};
    double t0 = 0;
    if (!clip_segment(page_, a, b, t0)) return;
    const double offset = std::fmod(t0 * (length + step), 2 * step);
    use_group("fill=\"none\" " + stroke_paint());
    open_element("path", inverting());
    body_ += " stroke-dasharray=\"";
    append_number(body_, step, 4);
    body_ += ' ';
    append_number(body_, step, 4);
    body_ += '"';
    if (offset > 0.005) {
        body_ += " stroke-dashoffset=\"";
        append_number(body_, offset, 4);
        body_ += '"';
    }
    body_ += " d=\"M";
    append_pair(body_, a.x, a.y);
    body_ += 'L';
    append_pair(body_, b.x, b.y);
    body_ += "\"/>\n";
}

// ---- Boxes ------------------------------------------------------------------

void svg_surface::emit_pixel_rect(double x0, double y0, double x1, double y1, const std::string& paint,
                                  bool invert) {
    use_group(paint + " stroke=\"none\"");
    open_element("rect", invert);
    body_ += " x=\"";
    append_number(body_, x0 - 0.5);
    body_ += "\" y=\"";
    append_number(body_, y0 - 0.5);
    body_ += "\" width=\"";
    append_number(body_, x1 - x0 + 1);
    body_ += "\" height=\"";
    append_number(body_, y1 - y0 + 1);
    body_ += "\"/>\n";
}

void svg_surface::drop_hidden_by(double x0, double y0, double x1, double y1) {
    if (x0 > 0 || y0 > 0 || x1 < width_ - 1 || y1 < height_ - 1) return;
    body_.clear();
    group_.clear();
    group_open_ = false;
}

void svg_surface::box(LONG control, POINTL corner) {
    const svg_point p = to_point(position_), q = to_point(corner);
    // Both corners are inside; sides beyond the page are moved into its margin.
    const double x0 = std::max(std::min(p.x, q.x), page_.x0), x1 = std::min(std::max(p.x, q.x), page_.x1);
    const double y0 = std::max(std::min(p.y, q.y), page_.y0), y1 = std::min(std::max(p.y, q.y), page_.y1);
    if (x0 > x1 || y0 > y1) return;
    const bool opaque = mix_ != FM_INVERT && !pattern_rows(pattern_);
    const bool dotted = line_type_ == LINETYPE_ALTERNATE;
    if (control == DRO_FILL) {
        if (opaque) drop_hidden_by(x0, y0, x1, y1);
        emit_pixel_rect(x0, y0, x1, y1, area_paint(), inverting());
        return;
    }
    if (x0 == x1 || y0 == y1) {
        // A box one pixel wide is its border alone.
        emit_segment({x0, y0}, {x1, y1});
        return;
    }
    std::string attributes;
    if (control == DRO_OUTLINEFILL && !dotted) {
        if (opaque) drop_hidden_by(x0, y0, x1, y1);
        attributes = area_paint() + " " + stroke_paint();
    } else {
        // The gaps of a dotted border show the fill, as the raster fills them.
        if (control == DRO_OUTLINEFILL) emit_pixel_rect(x0, y0, x1, y1, area_paint(), inverting());
        attributes = "fill=\"none\" " + stroke_paint();
    }
    // The border is walked from the lower-left corner, its first pixel lit.
    if (dotted) attributes += " stroke-dasharray=\"1 1\" stroke-dashoffset=\"0.5\"";
    use_group(attributes);
    open_element("rect", inverting());
    body_ += " x=\"";
    append_number(body_, x0);
    body_ += "\" y=\"";
    append_number(body_, y0);
    body_ += "\" width=\"";
    append_number(body_, x1 - x0);
    body_ += "\" height=\"";
    append_number(body_, y1 - y0);
    body_ += "\"/>\n";
}

// ---- Polygons ---------------------------------------------------------------

void svg_surface::polygons(ULONG count, const POLYGON* list, ULONG options, ULONG) {
    if (!list || count == 0) return;
    const bool boundary = (options & POLYGON_BOUNDARY) != 0;
    // With a border, the stroke's outer half covers the border pixels; without one, the
    // fill covers the pixels whose centres lie inside the figure through the pixel corners.
    const double shift = boundary ? 0.0 : -0.5;
    std::string d;
    std::vector<svg_point> ring;
    for (ULONG i = 0; i < count; ++i) {
        const POLYGON& polygon = list[i];
        if (polygon.ulPoints > 0 && !polygon.aPointl) continue;
        ring.clear();
        ring.push_back(to_point(position_));
        bool inside = page_.contains(ring.front());
        for (ULONG k = 0; k < polygon.ulPoints; ++k) {
            const svg_point p = to_point(polygon.aPointl[k]);
            // A repeated point adds no edge; cells are drawn with their start repeated.
            if (p.x == ring.back().x && p.y == ring.back().y) continue;
            ring.push_back(p);
            inside = inside && page_.contains(p);
        }
        if (ring.size() > 1 && ring.back().x == ring.front().x && ring.back().y == ring.front().y) ring.pop_back();
        if (!inside) ring = clip_polygon(page_, ring);
        if (ring.size() < 2) continue;
        d += 'M';
        for (size_t k = 0; k < ring.size(); ++k) {
            if (k > 0) d += ' ';
            append_pair(d, ring[k].x + shift, ring[k].y + shift);
        }
        d += 'Z';
    }
    if (d.empty()) return;
    std::string attributes = area_paint();
    if (boundary) {
        attributes += ' ';
        attributes += stroke_paint();
        if (line_type_ == LINETYPE_ALTERNATE) attributes += " stroke-dasharray=\"1 1\" stroke-dashoffset=\"0.5\"";
    } else {
        attributes += " stroke=\"none\"";
    }
    attributes += " fill-rule=\"evenodd\"";
    use_group(attributes);
    open_element("path", inverting());
    body_ += " d=\"";
    body_ += d;
    body_ += "\"/>\n";
}

// ---- Text -------------------------------------------------------------------

LONG svg_surface::create_log_font(LONG lcid, const FATTRS& attrs) {
    const LONG result = metrics_.create_log_font(lcid, attrs);
    if (lcid < 1 || lcid > last_lcid) return result;
    const std::string face(attrs.szFacename, strnlen(attrs.szFacename, sizeof attrs.szFacename));
    fonts_[lcid] = find_outline_font(face.empty() ? default_face : face).font;
    return result;
}

void svg_surface::set_char_set(LONG lcid) {
    metrics_.set_char_set(lcid);
    if (lcid == LCID_DEFAULT || fonts_.count(lcid) != 0) char_set_ = lcid;
}

void svg_surface::set_char_mode(LONG mode) { metrics_.set_char_mode(mode); }

void svg_surface::set_char_box(SIZEF box) {
    metrics_.set_char_box(box);
    char_box_ = box;
}

void svg_surface::set_char_angle(GRADIENTL angle) {
    metrics_.set_char_angle(angle);
    char_angle_ = angle;
}

void svg_surface::set_char_shear(POINTL shear) {
    metrics_.set_char_shear(shear);
    char_shear_ = shear;
}

const outline_font* svg_surface::current_font() const {
    const auto found = fonts_.find(char_set_);
    if (found != fonts_.end()) return found->second;
    return find_outline_font(default_face).font;
}

void svg_surface::query_text_box(LONG count, const char* text, POINTL out[5]) const {
    metrics_.query_text_box(count, text, out);
}

POINTL svg_surface::emit_text(POINTL at, std::string_view text, const text_paint& paint) {
    const outline_font* font = current_font();
    if (!font || text.empty()) return at;
    const text_matrix m = make_text_matrix(char_box_, char_angle_, char_shear_);
    std::vector<double> pen_at(text.size());
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        pen_at[i] = pen;
        pen += font->glyph(static_cast<unsigned char>(text[i])).advance;
    }
    const POINTL next{saturate_long(at.x + m.xx * pen), saturate_long(at.y + m.yx * pen)};

    // Nothing is drawn of text whose box misses the page or is too large to rasterise.
    bounds2<double> hull = bounds2<double>::none();
    for (const double u : {0.0, pen})
        for (const double v : {font->ascender, -font->descender})
            hull.add(at.x + m.xx * u + m.xy * v, at.y + m.yx * u + m.yy * v);
    const double x_min = hull.x_min, x_max = hull.x_max, y_min = hull.y_min, y_max = hull.y_max;
    const double size = std::fabs(char_box_.cy / 65536.0);
    if (!std::isfinite(x_min + x_max + y_min + y_max) || size == 0 || x_max < page_.x0 || x_min > page_.x1 ||
        y_max < page_.y0 || y_min > page_.y1 || x_max - x_min > largest_glyph_pixels ||
        y_max - y_min > largest_glyph_pixels)
        return next;

    std::string clip;
    if (paint.clip) {
        const std::string id = "c" + std::to_string(++clip_count_);
        const RECTL& r = *paint.clip;
        defs_ += "<clipPath id=\"" + id + "\"><rect x=\"";
        append_number(defs_, r.xLeft - 0.5);
        defs_ += "\" y=\"";
        append_number(defs_, r.yBottom - 0.5);
        defs_ += "\" width=\"";
        append_number(defs_, std::max<double>(0.0, static_cast<double>(r.xRight) - r.xLeft));
        defs_ += "\" height=\"";
        append_number(defs_, std::max<double>(0.0, static_cast<double>(r.yTop) - r.yBottom));
        defs_ += "\"/></clipPath>\n";
        clip = " clip-path=\"url(#" + id + ")\"";
    }
    if (paint.back_overpaint) {
        // The text box in the back colour, under the characters, as a filled area.
        POINTL box[TXTBOX_COUNT];
        metrics_.query_text_box(static_cast<LONG>(text.size()), text.data(), box);
        use_group("fill=\"" + colour_text(palette_pixel(back_colour_)) + "\" stroke=\"none\"" + clip);
        open_element("path", false);
        body_ += " d=\"M";
        const int order[4] = {TXTBOX_BOTTOMLEFT, TXTBOX_BOTTOMRIGHT, TXTBOX_TOPRIGHT, TXTBOX_TOPLEFT};
        for (int i = 0; i < 4; ++i) {
            if (i > 0) body_ += ' ';
            append_pair(body_, at.x + static_cast<double>(box[order[i]].x) - 0.5,
                        at.y + static_cast<double>(box[order[i]].y) - 0.5);
        }
        body_ += "Z\"/>\n";
    }

    // The glyphs are set at `size` in a space whose y runs downwards, then carried into
    // device space by the text frame; the origin is the corner of the start pixel, where
    // the raster puts it.
    use_group("fill=\"" + colour_text(paint.colour) + "\" stroke=\"none\" font-family=\"" + font_families + "\"" +
              clip);
    open_element("text", paint.invert);
    body_ += " xml:space=\"preserve\" font-size=\"";
    append_number(body_, size, 4);
    body_ += "\" transform=\"matrix(";
    const double coefficients[6] = {m.xx / size, m.yx / size, -m.xy / size, -m.yy / size, at.x - 0.5, at.y - 0.5};
    for (int i = 0; i < 6; ++i) {
        if (i > 0) body_ += ' ';
        append_number(body_, coefficients[i], i < 4 ? 6 : 2);
    }
    body_ += ")\" x=\"";
    for (size_t i = 0; i < pen_at.size(); ++i) {
        if (i > 0) body_ += ' ';
        append_number(body_, pen_at[i] * size);
    }
    body_ += "\" y=\"0\">";
    append_escaped(body_, text);
    body_ += "</text>\n";
    return next;
}

void svg_surface::char_string_at(POINTL at, LONG count, const char* text) {
    const std::string_view s = text && count > 0 ? std::string_view(text, static_cast<size_t>(count)) : std::string_view();
    const bool invert = mix_ == FM_INVERT;
    position_ = emit_text(at, s, {invert ? white_pixel : palette_pixel(colour_), invert, back_mix_ == BM_OVERPAINT, nullptr});
}

void svg_surface::draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground, LONG, ULONG flags) {
    if (!text) return;
    const LONG n = count < 0 ? static_cast<LONG>(strnlen(text, 1 << 20)) : count;
    if (n <= 0) return;
    POINTL box[TXTBOX_COUNT];
    metrics_.query_text_box(n, text, box);
    const text_start at = place_text_box(box, rect, flags);
    const bool attrs = (flags & DT_TEXTATTRS) != 0;
    const bool invert = attrs && mix_ == FM_INVERT;
    const uint32_t colour = invert ? white_pixel : palette_pixel(attrs ? colour_ : foreground);
    emit_text({saturate_long(static_cast<double>(at.x)), saturate_long(static_cast<double>(at.y))},
              std::string_view(text, static_cast<size_t>(n)),
              {colour, invert, attrs && back_mix_ == BM_OVERPAINT, &rect});
}

// ---- Erase and window fills -------------------------------------------------

void svg_surface::erase() { drop_hidden_by(0, 0, width_ - 1, height_ - 1); }

void svg_surface::fill_rect(const RECTL& rect, LONG colour) {
    const double x0 = std::max<double>(rect.xLeft, page_.x0), x1 = std::min<double>(rect.xRight - 1.0, page_.x1);
    const double y0 = std::max<double>(rect.yBottom, page_.y0), y1 = std::min<double>(rect.yTop - 1.0, page_.y1);
    if (x0 > x1 || y0 > y1) return;
    drop_hidden_by(x0, y0, x1, y1);
    emit_pixel_rect(x0, y0, x1, y1, "fill=\"" + colour_text(palette_pixel(colour)) + "\"", false);
}

// ---- Colours beyond the colour indexes ------------------------------------------

void svg_surface::flat_triangle(const POINTL corners[3], uint32_t rgb) {
    if (!corners) return;
    const POINTL at = position_;
    rgb_paint_ = true;
    rgb_ = rgb;
    position_ = corners[0];
    POLYGON polygon{2, const_cast<POINTL*>(corners + 1)};
    polygons(1, &polygon, 0, POLYGON_EXCL);
    rgb_paint_ = false;
    position_ = at;
}

void svg_surface::depth_lines(size_t count, const depth_point* ends, uint32_t rgb) {
    rgb_paint_ = true;
    rgb_ = rgb;
    const LONG type = line_type_, mix = mix_;
    line_type_ = LINETYPE_DEFAULT;
    mix_ = FM_OVERPAINT;
    drawing_surface::depth_lines(count, ends, rgb);
    line_type_ = type;
    mix_ = mix;
    rgb_paint_ = false;
}
