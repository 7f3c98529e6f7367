/*
 * Turns drawing calls into a list of entries that tests can inspect, and keeps its own copy of the
 * surface's attributes beside it. A call first records an entry, which copies the attributes as
 * they stand, then updates that copy, then goes on to the inner surface if there is one; recording
 * after the update would show an operation its own effect. Polygon points and font attributes live
 * in side stores that entries reach by index, so entries and stores must grow and be cleared
 * together. Queries prefer the inner surface's answer and fall back on the kept attributes.
 */
#include "recording_surface.h"

#include <cassert>
#include <cstring>

// Moves, attribute setters and font creation fall to the default. A new kind that draws has to be
// listed here, or drawing_count() will pass over it.
bool changes_pixels(surface_op_kind kind) {
    switch (kind) {
    case surface_op_kind::line:
    case surface_op_kind::box:
    case surface_op_kind::polygons:
    case surface_op_kind::char_string_at:
    case surface_op_kind::erase:
    case surface_op_kind::fill_rect:
    case surface_op_kind::draw_text: return true;
    default: return false;
    }
}

// Attributes not read here, such as the background colour and the character mode, keep the
// defaults of surface_state even with an inner surface.
recording_surface::recording_surface(drawing_surface* inner) : inner_(inner) {
    if (!inner_) return;
    // Start from the inner surface's own defaults so the recorded state is what it draws with.
    state_.position = inner_->current_position();
    state_.colour = inner_->color();
    // Lines and areas start with one colour, the same state that set_color() leaves.
    state_.area_colour = state_.colour;
    state_.mix = inner_->mix();
    state_.line_type = inner_->line_type();
    state_.pattern = inner_->pattern();
    state_.char_box = inner_->query_char_box();
}

// The returned pointer goes into ops_ and is good only until the next entry is added, so callers
// fill it in at once. Null means recording is off; callers then skip the arguments but still
// update state_ and forward.
surface_op* recording_surface::record(surface_op_kind kind) {
    if (!recording_) return nullptr;
    surface_op& op = ops_.emplace_back();
    op.kind = kind;
    op.state = state_;
    return &op;
}

void recording_surface::sync_position() {
    if (inner_) state_.position = inner_->current_position();
}

// The copies keep their indexes into the side stores, so polygon_points() and font_attrs() accept
// them until clear() is called.
std::vector<surface_op> recording_surface::ops_of(surface_op_kind kind) const {
    std::vector<surface_op> found;
    for (const surface_op& op : ops_)
        if (op.kind == kind) found.push_back(op);
    return found;
}

size_t recording_surface::count(surface_op_kind kind) const {
    size_t n = 0;
    for (const surface_op& op : ops_) n += op.kind == kind;
    return n;
}

size_t recording_surface::drawing_count() const {
    size_t n = 0;
    for (const surface_op& op : ops_) n += changes_pixels(op.kind);
    return n;
}

// The stores go together with the entries because later entries number their polygons and fonts
// from the stores' sizes, which start again at zero.
void recording_surface::clear() {
    ops_.clear();
    polygon_spans_.clear();
    polygon_store_.clear();
    fonts_.clear();
}

// The span looks into polygon_store_ itself: recording more polygons may move the points, and
// clear() drops them.
std::span<const POINTL> recording_surface::polygon_points(const surface_op& op, uint32_t i) const {
    assert(op.kind == surface_op_kind::polygons && i < op.polygon_count && "no such polygon in this op");
    // The index counts polygons across operations. After an operation with polygons of 3 and 4
    // points, the next one has first_polygon 2, and its polygon 0 starts at point 7 of the store.
    const polygon_span& span = polygon_spans_[op.first_polygon + i];
    return {polygon_store_.data() + span.first, span.count};
}

// The reference is into fonts_, so recording another font can invalidate it.
const FATTRS& recording_surface::font_attrs(const surface_op& op) const {
    assert(op.kind == surface_op_kind::create_log_font && "not a font operation");
    return fonts_[op.font_index];
}

// The entry's point is the new position, while its state still holds the old one.
void recording_surface::record_position(POINTL p) {
    if (surface_op* op = record(surface_op_kind::set_current_position)) op->point = p;
    state_.position = p;
}

void recording_surface::set_current_position(POINTL p) {
    record_position(p);
    if (inner_) inner_->set_current_position(p);
}

// With an inner surface the recorded position is not consulted; it is read back from there only at
// construction and after text operations.
POINTL recording_surface::current_position() const { return inner_ ? inner_->current_position() : state_.position; }

void recording_surface::line(POINTL to) {
    if (surface_op* op = record(surface_op_kind::line)) op->point = to;
    state_.position = to;
    if (inner_) inner_->line(to);
}

// The kept position stays where it was, so the opposite corner of a recorded box is
// op.state.position.
void recording_surface::box(LONG control, POINTL corner) {
    if (surface_op* op = record(surface_op_kind::box)) {
        op->value = control;
        op->point = corner;
    }
    if (inner_) inner_->box(control, corner);
}

// Copies the points, so the caller's arrays need not outlive the call. The current position is
// left alone.
void recording_surface::record_polygons(ULONG count, const POLYGON* polys, ULONG options, ULONG model) {
    if (surface_op* op = record(surface_op_kind::polygons)) {
        op->options = options;
        op->model = model;
        op->first_polygon = static_cast<uint32_t>(polygon_spans_.size());
        op->polygon_count = count;
        for (ULONG i = 0; i < count; ++i) {
            const POLYGON& p = polys[i];
            // An empty polygon gets a span too, which keeps index i in step with the caller's
            // array. The span must be added before the points, while the store's size is still the
            // index of the first one.
            polygon_spans_.push_back({static_cast<uint32_t>(polygon_store_.size()), p.ulPoints});
            if (p.ulPoints > 0) polygon_store_.insert(polygon_store_.end(), p.aPointl, p.aPointl + p.ulPoints);
        }
    }
}

void recording_surface::polygons(ULONG count, const POLYGON* polys, ULONG options, ULONG model) {
    record_polygons(count, polys, options, model);
    if (inner_) inner_->polygons(count, polys, options, model);
}

// Points are taken in pairs: 4 points give move, line, move, line and a closing move to the last
// point. With 5 points the unpaired fifth is reached by that closing move alone, and a single
// point gives just a move. Null or empty input is neither recorded nor forwarded.
void recording_surface::disjoint_lines(LONG count, const POINTL* points) {
    if (!points || count <= 0) return;
    for (LONG k = 0; k + 1 < count; k += 2) {
        record_position(points[k]);
        if (surface_op* op = record(surface_op_kind::line)) op->point = points[k + 1];
        // Lets the next move's entry show the end of this line as the position it started from.
        state_.position = points[k + 1];
    }
    record_position(points[count - 1]);
    if (inner_) inner_->disjoint_lines(count, points);
}

// Each polygon becomes a move to its first point and an operation of one polygon, whose stored
// points include that first point again. Empty polygons leave no entry, though the inner surface
// still receives them in the list.
void recording_surface::polygon_series(ULONG count, const POLYGON* list, ULONG options, ULONG model) {
    if (!list) return;
    for (ULONG k = 0; k < count; ++k) {
        if (list[k].ulPoints == 0 || !list[k].aPointl) continue;
        record_position(list[k].aPointl[0]);
        record_polygons(1, &list[k], options, model);
    }
    if (inner_) inner_->polygon_series(count, list, options, model);
}

void recording_surface::set_color(LONG colour) {
    if (surface_op* op = record(surface_op_kind::set_color)) op->value = colour;
    state_.colour = colour;
    state_.area_colour = colour;  // the colour of lines, text and areas alike
    if (inner_) inner_->set_color(colour);
}

// Leaves the line colour alone. A later set_color() overwrites the area colour, so a differing
// area colour has to be set after it.
void recording_surface::set_area_color(LONG colour) {
    if (surface_op* op = record(surface_op_kind::set_area_color)) op->value = colour;
    state_.area_colour = colour;
    if (inner_) inner_->set_area_color(colour);
}

void recording_surface::set_back_color(LONG colour) {
    if (surface_op* op = record(surface_op_kind::set_back_color)) op->value = colour;
    state_.back_colour = colour;
    if (inner_) inner_->set_back_color(colour);
}

void recording_surface::set_back_mix(LONG mix) {
    if (surface_op* op = record(surface_op_kind::set_back_mix)) op->value = mix;
    state_.back_mix = mix;
    if (inner_) inner_->set_back_mix(mix);
}

void recording_surface::set_mix(LONG mix) {
    if (surface_op* op = record(surface_op_kind::set_mix)) op->value = mix;
    state_.mix = mix;
    if (inner_) inner_->set_mix(mix);
}

void recording_surface::set_line_type(LONG type) {
    if (surface_op* op = record(surface_op_kind::set_line_type)) op->value = type;
    state_.line_type = type;
    if (inner_) inner_->set_line_type(type);
}

void recording_surface::set_pattern(LONG pattern) {
    if (surface_op* op = record(surface_op_kind::set_pattern)) op->value = pattern;
    state_.pattern = pattern;
    if (inner_) inner_->set_pattern(pattern);
}

LONG recording_surface::color() const { return inner_ ? inner_->color() : state_.colour; }
LONG recording_surface::mix() const { return inner_ ? inner_->mix() : state_.mix; }
LONG recording_surface::line_type() const { return inner_ ? inner_->line_type() : state_.line_type; }
LONG recording_surface::pattern() const { return inner_ ? inner_->pattern() : state_.pattern; }

// Adds to the font store without touching state_; the character set in force changes only through
// set_char_set().
LONG recording_surface::create_log_font(LONG lcid, const FATTRS& attrs) {
    if (surface_op* op = record(surface_op_kind::create_log_font)) {
        op->value = lcid;
        // The length is bounded by the field, since a face name that fills it has no terminating
        // zero.
        op->text.assign(attrs.szFacename, strnlen(attrs.szFacename, sizeof attrs.szFacename));
        op->font_index = static_cast<uint32_t>(fonts_.size());
        fonts_.push_back(attrs);
    }
    // Without an inner surface the font counts as matched (2, as a real match reports).
    return inner_ ? inner_->create_log_font(lcid, attrs) : 2;
}

void recording_surface::set_char_set(LONG lcid) {
    if (surface_op* op = record(surface_op_kind::set_char_set)) op->value = lcid;
    state_.char_set = lcid;
    if (inner_) inner_->set_char_set(lcid);
}

void recording_surface::set_char_mode(LONG mode) {
    if (surface_op* op = record(surface_op_kind::set_char_mode)) op->value = mode;
    state_.char_mode = mode;
    if (inner_) inner_->set_char_mode(mode);
}

void recording_surface::set_char_box(SIZEF box) {
    if (surface_op* op = record(surface_op_kind::set_char_box)) op->char_box = box;
    state_.char_box = box;
    if (inner_) inner_->set_char_box(box);
}

SIZEF recording_surface::query_char_box() const { return inner_ ? inner_->query_char_box() : state_.char_box; }

void recording_surface::set_char_angle(GRADIENTL angle) {
    // The angle shares the point field with the shear and the positions; the kind tells them
    // apart.
    if (surface_op* op = record(surface_op_kind::set_char_angle)) op->point = {angle.x, angle.y};
    state_.char_angle = angle;
    if (inner_) inner_->set_char_angle(angle);
}

void recording_surface::set_char_shear(POINTL shear) {
    if (surface_op* op = record(surface_op_kind::set_char_shear)) op->point = shear;
    state_.char_shear = shear;
    if (inner_) inner_->set_char_shear(shear);
}

// Where the text ends depends on the font, so the new position is read back from the inner
// surface. Without one, nothing measures the text and the position stays at its start.
void recording_surface::char_string_at(POINTL at, LONG count, const char* text) {
    if (surface_op* op = record(surface_op_kind::char_string_at)) {
        op->point = at;
        op->value = count;
        // The text stops at a zero byte before count is reached, so it can be shorter than
        // op->value: count 5 on "ab" records "ab" with value 5.
        if (text && count > 0) op->text.assign(text, strnlen(text, static_cast<size_t>(count)));
    }
    if (inner_) {
        inner_->char_string_at(at, count, text);
        sync_position();
    } else {
        state_.position = at;
    }
}

// A query, so it leaves no entry. Without an inner surface every point is zero and the text
// appears to have no extent.
void recording_surface::query_text_box(LONG count, const char* text, POINTL out[5]) const {
    if (inner_) {
        inner_->query_text_box(count, text, out);
        return;
    }
    for (int i = 0; i < TXTBOX_COUNT; ++i) out[i] = {};
}

void recording_surface::erase() {
    record(surface_op_kind::erase);
    if (inner_) inner_->erase();
}

// The colour comes with the call and leaves the kept colours as they were, so look for it in
// op.value and not in op.state.
void recording_surface::fill_rect(const RECTL& rect, LONG colour) {
    if (surface_op* op = record(surface_op_kind::fill_rect)) {
        op->rect = rect;
        op->value = colour;
    }
    if (inner_) inner_->fill_rect(rect, colour);
}

void recording_surface::draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground,
                                  LONG background, ULONG flags) {
    if (surface_op* op = record(surface_op_kind::draw_text)) {
        op->value = count;
        op->rect = rect;
        op->foreground = foreground;
        op->background = background;
        op->options = flags;
        // A negative count takes the whole zero-terminated string, otherwise count is an upper
        // limit: "hello" gives "hello" for -1 and "hel" for 3.
        if (text) op->text = count < 0 ? std::string(text) : std::string(text, strnlen(text, static_cast<size_t>(count)));
    }
    if (inner_) {
        inner_->draw_text(count, text, rect, foreground, background, flags);
        sync_position();
    }
}
