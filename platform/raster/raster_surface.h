// A drawing surface over a 32-bit pixel buffer (0xFFRRGGBB, top row first, stride =
// width), drawn without anti-aliasing in device pixels with y upwards from the bottom
// row. Owns its pixels and its drawing state; never writes outside its buffer.
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/drawing_surface.h"
#include "platform/pm_constants.h"
#include "platform/raster/pixel_rect.h"
#include "platform/raster/polygon_spans.h"
#include "platform/raster/smooth_fill.h"

class outline_font;
struct glyph_outline;
struct text_matrix;
struct depth_target;
struct line_walk;

// A list of the cells a tile paints, as a chain of chunks in a pool: its first and
// last chunk, the entries of the last and how many chunks it has.
struct cell_chain {
    uint32_t first, last, used, chunks;
};

class raster_surface : public drawing_surface {
public:
    // A black picture of `width` x `height` pixels; negative sizes count as 0.
    raster_surface(int width, int height);

    // New size; the contents are cleared to black, the drawing state is kept.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The buffer, top row first: row r holds device y = height() - 1 - r.
    const uint32_t* pixels() const { return buffer_.data(); }
    uint32_t* pixels() { return buffer_.data(); }
    const std::vector<uint32_t>& buffer() const { return buffer_; }
    const uint32_t* picture(int* width, int* height) const override {
        if (width) *width = width_;
        if (height) *height = height_;
        return buffer_.data();
    }
    // The pixel at device (x, y), y upwards; 0 outside the buffer.
    uint32_t pixel(int x, int y) const;

    void set_current_position(POINTL p) override;
    POINTL current_position() const override { return position_; }
    // Both ends lit; LINETYPE_ALTERNATE lights every other pixel, starting with the first.
    void line(POINTL to) override;
    void disjoint_lines(LONG count, const POINTL* points) override;
    // Both corners included. A dotted outline alternates once round the border from its
    // lower-left corner; with DRO_OUTLINEFILL the gaps get the area fill.
    void box(LONG control, POINTL corner) override;
    // All polygons of one call make one area (even-odd rule). POLYGON_EXCL fills the
    // pixels whose centres are inside, POLYGON_INCL adds those its border passes through.
    // Under FM_INVERT every pixel of fill and border is inverted exactly once.
    void polygons(ULONG count, const POLYGON* polygons, ULONG options, ULONG model) override;
    void polygon_series(ULONG count, const POLYGON* list, ULONG options, ULONG model) override;
    void mesh_cell_series(const mesh_cell_order& cells, ULONG options, ULONG model) override;
    // Up to 64 x 64 pixels, for solid, overpainting outlined polygons.
    bool series_polygon_marks(const POLYGON& p, ULONG options, ULONG model, POINTL origin, int width, int height,
                              uint8_t* marks) const override;

    // Depth buffer of w per pixel, allocated by the first depth pass and kept with the size.
    bool has_depth_buffer() const override { return true; }
    void begin_depth_pass() override;
    void end_depth_pass() override { depth_open_ = false; }
    bool depth_pass_open() const { return depth_open_; }
    // Pixel centres covered, colour interpolated under perspective; depth-tested while a
    // depth pass is open, else drawn over everything in the order given. With smooth
    // edges, inside a depth pass, the pixels at the triangles' edges are shaded by the
    // share of them covered.
    void shaded_triangles(size_t count, const shaded_vertex* corners) override;
    // As shaded_triangles, smooth edges too.
    void shaded_mesh_triangles(const shaded_mesh& mesh) override;
    void flat_triangle(const POINTL corners[3], uint32_t rgb) override;
    // Solid and overpainting whatever the line type and mix; smooth with smooth edges.
    void depth_lines(size_t count, const depth_point* ends, uint32_t rgb) override;
    // Solid overpainting lines and polygon outlines are drawn with coverage, text from
    // four by four samples a pixel and, inside a depth pass, the edges of lit triangles
    // from five; dotted and inverting figures stay stepped.
    void set_smooth_edges(bool on) override { smooth_ = on; }
    bool smooth_edges() const override { return smooth_; }

    void set_color(LONG colour) override;
    void set_area_color(LONG colour) override;
    void set_back_color(LONG colour) override;
    void set_back_mix(LONG mix) override;
    void set_mix(LONG mix) override;
    void set_line_type(LONG type) override;
    void set_pattern(LONG pattern) override;
    LONG color() const override { return colour_; }
    LONG mix() const override { return mix_; }
    LONG line_type() const override { return line_type_; }
    LONG pattern() const override { return pattern_; }

    // Registers `attrs.szFacename` under `lcid` (1 to 254). Returns 2 when an outline
    // font of that face was found, 1 when a fallback serif font stands in, 0 when the
    // identifier is out of range or no font is there at all (text then draws nothing).
    LONG create_log_font(LONG lcid, const FATTRS& attrs) override;
    void set_char_set(LONG lcid) override;
    void set_char_mode(LONG mode) override;
    // Width and height of the em in device pixels (16.16); 12 x 12 until set.
    void set_char_box(SIZEF box) override;
    SIZEF query_char_box() const override { return char_box_; }
    // Baseline direction; (0, 0) is the default direction (1, 0).
    void set_char_angle(GRADIENTL angle) override;
    // Direction of the characters' upright strokes: (0, 1) upright, (1, 2) slanted right.
    void set_char_shear(POINTL shear) override;
    // The current colour and mix; with BM_OVERPAINT the text box is first painted in the
    // back colour. The current position moves to the concatenation point.
    void char_string_at(POINTL at, LONG count, const char* text) override;
    // Box from the font's ascender to its descender over the advance width, rounded.
    void query_text_box(LONG count, const char* text, POINTL out[5]) const override;

    void erase() override;
    void fill_rect(const RECTL& rect, LONG colour) override;
    // Centres the hull of the text box (DT_CENTER, DT_VCENTER; else against the left and
    // top edges) and clips the text to `rect`. DT_TEXTATTRS draws in the current colour,
    // mix and back mix, otherwise in `foreground` overpainting; `background` is unused.
    void draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground, LONG background,
                   ULONG flags) override;

private:
    enum class mix_kind { overpaint, invert };

    // Buffer index of device pixel (x, y), which must lie inside the buffer.
    ptrdiff_t index_of(int64_t x, int64_t y) const { return (height_ - 1 - y) * width_ + x; }
    // One line of pixels in the line colour, type and mix, clipped to clip_.
    void draw_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void draw_walk(const line_walk& w);
    // True when lines are drawn with coverage rather than stepped.
    bool smooth_lines() const { return smooth_ && mix_kind_ == mix_kind::overpaint && !dotted_; }
    void draw_smooth_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    depth_target depth_target_of();
    // The border of `r` in the line colour and type; with `fill_gaps` the pixels that a
    // dotted border leaves out get the area fill instead.
    void draw_box_outline(const pixel_rect& r, bool fill_gaps);
    // Area colour, pattern and mix over a rectangle or one row inside clip_.
    void fill_area_rect(const pixel_rect& r);
    void fill_area_span(int64_t y, int64_t x0, int64_t x1);
    // True when polygons() of one polygon with these options may take the fast form.
    bool small_polygons_fast(ULONG options, ULONG model) const {
        return (options & POLYGON_BOUNDARY) != 0 && (model & POLYGON_EXCL) != 0 &&
               mix_kind_ == mix_kind::overpaint && !dotted_ && !pattern_rows_ && !smooth_;
    }
    // The fast form of polygons() for one small outlined polygon of 1 to 4 points after
    // `start`, drawn solid and overpainting; false, having drawn nothing, when the
    // polygon does not lie wholly inside clip_ or spans too many rows.
    bool small_outlined_polygon(POINTL start, const POINTL* points, ULONG count);
    // A series of solid, overpainting outlined polygons drawn tile by tile over the
    // threads; false, having drawn nothing, when one thread or a few polygons do. The
    // current position is left to the caller.
    bool polygon_series_in_tiles(ULONG count, const POLYGON* list);
    // The same for the cells of a mesh: slices of the order share the cells out to the
    // tiles, and each tile paints its list in the painter's order.
    bool mesh_cells_in_tiles(const mesh_cell_order& cells);
    // Orders the tiles of the lists just shared out by their entries, most first, into
    // cell_tile_order_; false when there is no room for it.
    bool heaviest_tiles_first(int64_t slices, int64_t n_tiles);
    void area_pixel(ptrdiff_t index, int64_t x, int64_t y);
    void line_pixel(uint32_t& p) const;
    // Applies and clears the marks of mask_ inside `r`: border marks in the line
    // colour, area marks with the area fill.
    void resolve_mask(const pixel_rect& r);
    void ensure_mask();
    // The font of the current character set; null when there is none.
    const outline_font* current_font() const;
    // One character drawn with coverage; false, having drawn nothing, when it cannot be
    // rasterised that finely.
    bool draw_smooth_glyph(const glyph_outline& g, const text_matrix& m, double ox, double oy,
                           const pixel_rect& clip, uint32_t colour);
    // Text from `at` in `colour` and `mix`, clipped to `clip`; returns the concatenation point.
    POINTL draw_string(POINTL at, LONG count, const char* text, uint32_t colour, mix_kind mix,
                       bool back_overpaint, const pixel_rect& clip);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> buffer_;
    // Marks of one figure under construction (the invert mix, inclusive polygons), so that
    // each pixel is changed once; all zero between operations.
    std::vector<uint8_t> mask_;
    // w per pixel of the open depth pass (0 = nothing drawn yet), laid out like buffer_.
    std::vector<float> depth_;
    // The side samples of lit triangles drawn with smooth edges.
    smooth_sample_room smooth_room_;
    bool depth_open_ = false;
    bool smooth_ = false;
    pixel_rect clip_{};

    POINTL position_{};
    LONG colour_ = CLR_DEFAULT;
    LONG area_colour_ = CLR_DEFAULT;
    LONG back_colour_ = CLR_BACKGROUND;
    LONG back_mix_ = BM_DEFAULT;
    LONG mix_ = FM_DEFAULT;
    LONG line_type_ = LINETYPE_DEFAULT;
    LONG pattern_ = PATSYM_DEFAULT;
    // The same state as the drawing loops use it.
    uint32_t line_pixel_ = 0;
    uint32_t area_pixel_ = 0;
    uint32_t back_pixel_ = 0;
    mix_kind mix_kind_ = mix_kind::overpaint;
    bool dotted_ = false;
    bool back_overpaint_ = false;
    const uint8_t* pattern_rows_ = nullptr;  // null for solid

    // Polygon edges and row crossings of figures too large for the stack buffers.
    std::vector<poly_edge> edge_heap_;
    std::vector<int64_t> crossing_heap_;
    // The polygons of a series drawn tile by tile, shared out to the tiles they touch:
    // one list per slice of the series and tile, and each slice's bounds, kept between
    // series so that later series reuse their room.
    struct binned_polygon {
        ULONG k, count;     // place in the series, points
        POINTL points[4];   // the points themselves when there are at most four
    };
    std::vector<std::vector<binned_polygon>> series_bins_;
    struct series_extent {
        int64_t x_min = INT64_MAX, x_max = INT64_MIN, y_min = INT64_MAX, y_max = INT64_MIN;
    };
    std::vector<series_extent> series_extents_;
    // The cells of a mesh drawn tile by tile: each slice of the order lists its cells
    // for every tile as a chain of chunks in a pool of its own, kept between passes so
    // that later passes reuse their room.
    std::vector<cell_chain> cell_chains_;  // by slice and tile
    std::vector<std::vector<uint32_t>> cell_pools_;  // by slice
    // The tiles by the entries of their lists, most first, and those entries.
    std::vector<uint32_t> cell_tile_order_;
    std::vector<uint64_t> cell_tile_weights_;

    LONG char_set_ = LCID_DEFAULT;
    // Logical fonts by identifier; a registered identifier may hold no font.
    const outline_font* fonts_[255] = {};
    bool font_registered_[255] = {};
    LONG char_mode_ = CM_DEFAULT;
    SIZEF char_box_{12 << 16, 12 << 16};
    GRADIENTL char_angle_{1, 0};
    POINTL char_shear_{0, 1};
};
