// A drawing surface that records its operations as the elements of one SVG document:
// painter's order kept, device y up turned into SVG y down, the 16-colour palette on a
// black page. Owns its document and drawing state; text is measured as the raster
// surface measures it, so a picture lays out its labels the same in both.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing_surface.h"
#include "platform/pm_constants.h"
#include "platform/raster/raster_surface.h"
#include "platform/svg/svg_clip.h"

class outline_font;

class svg_surface : public drawing_surface {
public:
    // An empty black page of `width` x `height` pixels; negative sizes count as 0.
    svg_surface(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The complete document: XML declaration, an <svg> whose viewBox is the page, the
    // pattern definitions, the black page and every figure drawn since the last erase.
    std::string document() const;

    void set_current_position(POINTL p) override { position_ = p; }
    POINTL current_position() const override { return position_; }
    void line(POINTL to) override;
    void box(LONG control, POINTL corner) override;
    void polygons(ULONG count, const POLYGON* polygons, ULONG options, ULONG model) override;
    // In exactly that colour, with no depth test: lit pictures come farthest first.
    void flat_triangle(const POINTL corners[3], uint32_t rgb) override;
    void depth_lines(size_t count, const depth_point* ends, uint32_t rgb) override;

    void set_color(LONG colour) override;
    void set_area_color(LONG colour) override { area_colour_ = colour; }
    void set_back_color(LONG colour) override { back_colour_ = colour; }
    void set_back_mix(LONG mix) override { back_mix_ = mix; }
    void set_mix(LONG mix) override { mix_ = mix; }
    void set_line_type(LONG type) override { line_type_ = type; }
    void set_pattern(LONG pattern) override { pattern_ = pattern; }
    LONG color() const override { return colour_; }
    LONG mix() const override { return mix_; }
    LONG line_type() const override { return line_type_; }
    LONG pattern() const override { return pattern_; }

    // Fonts, character attributes and text boxes as the raster surface has them.
    LONG create_log_font(LONG lcid, const FATTRS& attrs) override;
    void set_char_set(LONG lcid) override;
    void set_char_mode(LONG mode) override;
    void set_char_box(SIZEF box) override;
    SIZEF query_char_box() const override { return metrics_.query_char_box(); }
    void set_char_angle(GRADIENTL angle) override;
    void set_char_shear(POINTL shear) override;
    // A <text> whose glyphs stand where the raster surface would put them: each one at
    // the font's advance, the whole under the matrix of box, angle and shear.
    void char_string_at(POINTL at, LONG count, const char* text) override;
    void query_text_box(LONG count, const char* text, POINTL out[5]) const override;

    // Forgets every figure: the page is black again.
    void erase() override;
    void fill_rect(const RECTL& rect, LONG colour) override;
    void draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground, LONG background,
                   ULONG flags) override;

private:
    // What an element's paint needs, as attribute text.
    std::string stroke_paint() const;
    // While set, fills and strokes take this 0xFFRRGGBB colour instead of their index.
    bool rgb_paint_ = false;
    uint32_t rgb_ = 0;
    std::string area_paint();
    struct text_paint {
        uint32_t colour = 0;          // 0xFFRRGGBB
        bool invert = false;          // the colour is white under the invert mix
        bool back_overpaint = false;  // the text box first, in the back colour
        const RECTL* clip = nullptr;  // the window rectangle the text is cut to, if any
    };

    bool inverting() const { return mix_ == FM_INVERT; }
    // Opens a group with these attributes unless the open one has them already.
    void use_group(const std::string& attributes);
    // Starts an element: "<tag", with the invert blend when `invert` is set.
    void open_element(const char* tag, bool invert);
    // A segment between device points in the line colour, type and mix.
    void emit_segment(svg_point a, svg_point b);
    // Pixels x0..x1, y0..y1 (inclusive) of the page, `paint` as fill.
    void emit_pixel_rect(double x0, double y0, double x1, double y1, const std::string& paint, bool invert);
    // Forgets what a figure painted opaquely over pixels x0..x1, y0..y1 would hide, when
    // that is the whole page.
    void drop_hidden_by(double x0, double y0, double x1, double y1);
    // Text at `at` in the current font and character attributes; returns the
    // concatenation point, as the raster surface computes it.
    POINTL emit_text(POINTL at, std::string_view text, const text_paint& paint);
    // The font of the current character set; null when there is none.
    const outline_font* current_font() const;

    int width_ = 0;
    int height_ = 0;
    // Device space of the page with a margin, so that cut edges stay off the page.
    svg_bounds page_{};
    std::string defs_;
    std::string body_;
    std::string group_;  // attributes of the open group; empty when none is open
    bool group_open_ = false;
    std::map<std::string, std::string> pattern_ids_;
    int clip_count_ = 0;

    POINTL position_{};
    LONG colour_ = CLR_DEFAULT;
    LONG area_colour_ = CLR_DEFAULT;
    LONG back_colour_ = CLR_BACKGROUND;
    LONG back_mix_ = BM_DEFAULT;
    LONG mix_ = FM_DEFAULT;
    LONG line_type_ = LINETYPE_DEFAULT;
    LONG pattern_ = PATSYM_DEFAULT;

    // A surface without pixels that keeps the character state and measures the text.
    raster_surface metrics_{0, 0};
    LONG char_set_ = LCID_DEFAULT;
    std::map<LONG, const outline_font*> fonts_;
    SIZEF char_box_{12 << 16, 12 << 16};
    GRADIENTL char_angle_{1, 0};
    POINTL char_shear_{0, 1};
};
