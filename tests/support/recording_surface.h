// A drawing surface for tests that records every drawing operation with its
// arguments and the attributes in force, then forwards it to an inner surface.
// It owns only its record; the inner surface (often a raster surface) is the caller's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/drawing_surface.h"
#include "platform/pm_constants.h"

enum class surface_op_kind {
    set_current_position,
    line,
    box,
    polygons,
    set_color,
    set_area_color,
    set_back_color,
    set_back_mix,
    set_mix,
    set_line_type,
    set_pattern,
    create_log_font,
    set_char_set,
    set_char_mode,
    set_char_box,
    set_char_angle,
    set_char_shear,
    char_string_at,
    erase,
    fill_rect,
    draw_text,
};

// True for the kinds that change pixels (lines, boxes, polygons, text, erase, fills).
bool changes_pixels(surface_op_kind kind);

// The attributes of the surface as an operation found them.
struct surface_state {
    POINTL position{};
    LONG colour = CLR_DEFAULT;
    LONG area_colour = CLR_DEFAULT;
    LONG back_colour = CLR_BACKGROUND;
    LONG back_mix = BM_DEFAULT;
    LONG mix = FM_DEFAULT;
    LONG line_type = LINETYPE_DEFAULT;
    LONG pattern = PATSYM_DEFAULT;
    LONG char_set = LCID_DEFAULT;
    LONG char_mode = CM_DEFAULT;
    SIZEF char_box{};
    GRADIENTL char_angle{};
    POINTL char_shear{0, 1};
};

// One recorded operation. Which fields carry arguments depends on the kind:
//   point: set_current_position, line end, box corner, text start, char shear,
//          char angle (x, y); value: colour, mix, line type, pattern, box control,
//          lcid, char mode, text count; options/model: polygons, draw_text flags in options;
//   rect, foreground, background: fill_rect (colour in value) and draw_text;
//   char_box: set_char_box; text: the string drawn, the face name of a font.
struct surface_op {
    surface_op_kind kind = surface_op_kind::erase;
    surface_state state;  // before the operation took effect
    POINTL point{};
    LONG value = 0;
    ULONG options = 0;
    ULONG model = 0;
    RECTL rect{};
    LONG foreground = 0;
    LONG background = 0;
    SIZEF char_box{};
    std::string text;
    uint32_t first_polygon = 0;  // into the recorder's polygon store
    uint32_t polygon_count = 0;
    uint32_t font_index = 0;     // into the recorder's font store
};

class recording_surface : public drawing_surface {
public:
    // `inner` may be null: the operations are then only recorded and the queries
    // answer from the recorded state.
    explicit recording_surface(drawing_surface* inner = nullptr);

    drawing_surface* inner() const { return inner_; }
    const uint32_t* picture(int* width, int* height) const override {
        return inner_ ? inner_->picture(width, height) : nullptr;
    }
    // The lit view's operations go to `inner` unrecorded; without one they take the
    // defaults, which record the polygons and lines they stand for.
    bool has_depth_buffer() const override { return inner_ && inner_->has_depth_buffer(); }
    void begin_depth_pass() override {
        if (inner_) inner_->begin_depth_pass();
    }
    void end_depth_pass() override {
        if (inner_) inner_->end_depth_pass();
    }
    void shaded_triangles(size_t count, const shaded_vertex* corners) override {
        if (inner_) inner_->shaded_triangles(count, corners);
        else drawing_surface::shaded_triangles(count, corners);
    }
    void shaded_mesh_triangles(const shaded_mesh& mesh) override {
        if (inner_) inner_->shaded_mesh_triangles(mesh);
        else drawing_surface::shaded_mesh_triangles(mesh);
    }
    void depth_lines(size_t count, const depth_point* ends, uint32_t rgb) override {
        if (inner_) inner_->depth_lines(count, ends, rgb);
        else drawing_surface::depth_lines(count, ends, rgb);
    }
    void set_smooth_edges(bool on) override {
        smooth_ = on;
        if (inner_) inner_->set_smooth_edges(on);
    }
    bool smooth_edges() const override { return smooth_; }
    // Off: operations are forwarded and the state is kept, but nothing is recorded.
    void set_recording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }

    // Every recorded operation, oldest first.
    const std::vector<surface_op>& ops() const { return ops_; }
    // The recorded operations of one kind, oldest first (copies).
    std::vector<surface_op> ops_of(surface_op_kind kind) const;
    size_t count(surface_op_kind kind) const;
    // Number of recorded operations that change pixels.
    size_t drawing_count() const;
    // Forgets the record; the surface's state and the inner surface are untouched.
    void clear();
    // Points of polygon i (0-based) of a polygons operation, without the start
    // point (which is op.state.position).
    std::span<const POINTL> polygon_points(const surface_op& op, uint32_t i) const;
    // The attributes given to a create_log_font operation.
    const FATTRS& font_attrs(const surface_op& op) const;
    // The attributes now in force.
    const surface_state& state() const { return state_; }

    void set_current_position(POINTL p) override;
    POINTL current_position() const override;
    void line(POINTL to) override;
    void box(LONG control, POINTL corner) override;
    void polygons(ULONG count, const POLYGON* polygons, ULONG options, ULONG model) override;
    // Recorded as the moves, lines and polygons they stand for; the inner surface gets
    // the batch as it is.
    void disjoint_lines(LONG count, const POINTL* points) override;
    void polygon_series(ULONG count, const POLYGON* list, ULONG options, ULONG model) override;

    void set_color(LONG colour) override;
    void set_area_color(LONG colour) override;
    void set_back_color(LONG colour) override;
    void set_back_mix(LONG mix) override;
    void set_mix(LONG mix) override;
    void set_line_type(LONG type) override;
    void set_pattern(LONG pattern) override;
    LONG color() const override;
    LONG mix() const override;
    LONG line_type() const override;
    LONG pattern() const override;

    LONG create_log_font(LONG lcid, const FATTRS& attrs) override;
    void set_char_set(LONG lcid) override;
    void set_char_mode(LONG mode) override;
    void set_char_box(SIZEF box) override;
    SIZEF query_char_box() const override;
    void set_char_angle(GRADIENTL angle) override;
    void set_char_shear(POINTL shear) override;
    void char_string_at(POINTL at, LONG count, const char* text) override;
    void query_text_box(LONG count, const char* text, POINTL out[5]) const override;

    void erase() override;
    void fill_rect(const RECTL& rect, LONG colour) override;
    void draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground, LONG background,
                   ULONG flags) override;

private:
    bool smooth_ = false;
    // A new record entry with the current state, or null when not recording.
    surface_op* record(surface_op_kind kind);
    // Records without forwarding: the single operations a batch stands for.
    void record_position(POINTL p);
    void record_polygons(ULONG count, const POLYGON* polys, ULONG options, ULONG model);
    // Takes the current position from the inner surface after an operation that may move it.
    void sync_position();

    drawing_surface* inner_;
    bool recording_ = true;
    surface_state state_;
    std::vector<surface_op> ops_;
    struct polygon_span {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::vector<polygon_span> polygon_spans_;
    std::vector<POINTL> polygon_store_;
    std::vector<FATTRS> fonts_;
};
