// The drawing operations of one presentation space: current position, colours,
// mixes, line type, pattern, character attributes, and the drawing itself.
// Device pixels, origin at the lower-left corner, y upwards. Implementations must
// never write outside their own storage, whatever the coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pm_types.h"

// A corner of a lit triangle: device position in pixels (y upwards, fractions kept), w
// = 1 / distance from the eye along the line of sight (> 0; larger is nearer), and the
// colour there, 0 to 255 per channel.
struct shaded_vertex {
    float x = 0, y = 0, w = 0;
    float r = 0, g = 0, b = 0;
};

// A lit mesh of rows x columns corners, corner (i, j) at element i * columns + j, drawn
// as two triangles per cell. Cell (i, j), 0 <= i < rows - 1, 0 <= j < columns - 1, has
// corners 1 (i, j), 2 (i + 1, j), 3 (i + 1, j + 1) and 4 (i, j + 1) and the flags
// cells[i * columns + j], beside its corner 1 (the last of each row of `cells` and its
// last row are not read): split along 1-3 it is drawn as triangles 1 2 3 and then
// 1 3 4, along 2-4 as 1 2 4 and then 2 3 4; a triangle marked behind has the w of its
// corners times `behind_share`. Bits other than the mesh_cell_ ones are the caller's.
struct shaded_mesh {
    const shaded_vertex* corners = nullptr;
    const uint8_t* cells = nullptr;
    int32_t rows = 0, columns = 0;
    float behind_share = 1;
};
constexpr uint8_t mesh_cell_drawn = 1;        // left out when clear
constexpr uint8_t mesh_cell_diagonal_24 = 2;  // split along corners 2-4, else 1-3
constexpr uint8_t mesh_cell_first_behind = 4;
constexpr uint8_t mesh_cell_second_behind = 8;

// The three corners of triangle `t` (0 or 1) of the cell with flags `flags` whose
// corner 1 is element c1 of `mesh`, w scaled when it is marked behind.
inline void mesh_triangle(const shaded_mesh& mesh, size_t c1, uint8_t flags, int t, shaded_vertex out[3]) {
    const size_t c2 = c1 + size_t(mesh.columns), c3 = c2 + 1, c4 = c1 + 1;
    const bool along_24 = flags & mesh_cell_diagonal_24;
    if (t == 0) {
        out[0] = mesh.corners[c1], out[1] = mesh.corners[c2], out[2] = mesh.corners[along_24 ? c4 : c3];
    } else {
        out[0] = mesh.corners[along_24 ? c2 : c1], out[1] = mesh.corners[c3], out[2] = mesh.corners[c4];
    }
    if (flags & (t == 0 ? mesh_cell_first_behind : mesh_cell_second_behind))
        for (int e = 0; e < 3; ++e) out[e].w *= mesh.behind_share;
}

// The triangles of the drawn cells of row i of `mesh`, cell by cell, written from `out`
// on (room for 6 corners a cell); returns the end of what was written.
inline shaded_vertex* list_mesh_row(const shaded_mesh& mesh, int32_t i, shaded_vertex* out) {
    for (int32_t j = 0; j + 1 < mesh.columns; ++j) {
        const size_t c1 = size_t(i) * size_t(mesh.columns) + size_t(j);
        const uint8_t flags = mesh.cells[c1];
        if (!(flags & mesh_cell_drawn)) continue;
        for (int t = 0; t < 2; ++t, out += 3) mesh_triangle(mesh, c1, flags, t, out);
    }
    return out;
}

// The cells of a mesh in the order they are painted: the cell at index k of `points`
// (the grid's device points, `columns` to a grid row) has corners k, k + columns,
// k + columns + 1 and k + 1, and order[0 .. count) lists the k of the cells to paint,
// first painted first.
struct mesh_cell_order {
    const POINTL* points = nullptr;
    int32_t columns = 0;
    const int32_t* order = nullptr;
    size_t count = 0;
};

// The four corners of the cell at k of `cells`, corner k first.
inline void mesh_cell_corners(const mesh_cell_order& cells, int32_t k, POINTL out[4]) {
    const POINTL* p = cells.points + k;
    out[0] = p[0];
    out[1] = p[cells.columns];
    out[2] = p[cells.columns + 1];
    out[3] = p[1];
}

// An end of a depth-tested line: device position in pixels and w as above.
struct depth_point {
    float x = 0, y = 0, w = 0;
};

class drawing_surface {
public:
    virtual ~drawing_surface() = default;

    // One current position in device pixels, shared by lines, boxes, polygons and text.
    virtual void set_current_position(POINTL p) = 0;
    // The current position; (0, 0) on a new surface.
    virtual POINTL current_position() const = 0;
    // Line from the current position to `to` in the line colour, type and mix, both
    // end pixels included; the current position moves to `to`.
    virtual void line(POINTL to) = 0;
    // Lines from points[0] to points[1], points[2] to points[3] and so on, as line()
    // draws them; the current position moves to the last point (an unpaired last
    // point only moves it). Surfaces that draw many short lines fast override it.
    virtual void disjoint_lines(LONG count, const POINTL* points) {
        if (!points || count <= 0) return;
        for (LONG k = 0; k + 1 < count; k += 2) {
            set_current_position(points[k]);
            line(points[k + 1]);
        }
        set_current_position(points[count - 1]);
    }
    // Rectangle from the current position to `corner`, both corners included: DRO_FILL,
    // DRO_OUTLINE or DRO_OUTLINEFILL. The current position stays where it is.
    virtual void box(LONG control, POINTL corner) = 0;
    // Filled polygons, each starting at the current position and running through its
    // points, in the area colour and pattern; outlined in the line colour when `options`
    // has POLYGON_BOUNDARY. All polygons of one call make one area (even-odd rule);
    // POLYGON_EXCL fills the pixels whose centres lie inside, POLYGON_INCL also those the
    // border passes through. A null list draws nothing. The current position is unchanged.
    virtual void polygons(ULONG count, const POLYGON* polygons, ULONG options, ULONG model) = 0;
    // Each polygon of the list filled and outlined by itself, as polygons() fills one
    // polygon with the current position at its first point; polygons without points
    // are passed over. The current position ends at the first point of the last one
    // drawn. Surfaces that fill many small polygons fast override it.
    virtual void polygon_series(ULONG count, const POLYGON* list, ULONG options, ULONG model) {
        if (!list) return;
        for (ULONG k = 0; k < count; ++k) {
            if (list[k].ulPoints == 0 || !list[k].aPointl) continue;
            set_current_position(list[k].aPointl[0]);
            polygons(1, &list[k], options, model);
        }
    }
    // The cells of `cells` painted as polygon_series paints the list of their corners in
    // that order, each starting at its corner k. The default hands them to
    // polygon_series a few at a time.
    virtual void mesh_cell_series(const mesh_cell_order& cells, ULONG options, ULONG model);
    // Where polygon_series with these options and the attributes as they stand paints
    // polygon `p` within the `width` x `height` pixels from `origin` (its lower-left
    // pixel): marks[(y - origin.y) * width + (x - origin.x)] is 1 where the polygon leaves
    // its area colour, 2 where its line colour, whatever lay beneath, and 0 where it
    // paints nothing. False, the marks untouched, when the surface cannot tell (a
    // polygon's pixels hang on what lies beneath, or the window is too large for it).
    virtual bool series_polygon_marks(const POLYGON& p, ULONG options, ULONG model, POINTL origin, int width,
                                      int height, uint8_t* marks) const {
        (void)p, (void)options, (void)model, (void)origin, (void)width, (void)height, (void)marks;
        return false;
    }

    // ---- 24-bit colour and exact visibility ----
    // True when the surface keeps a depth buffer: lit triangles and depth-tested lines
    // then hide one another per pixel in any order. Without one the caller hands them
    // over farthest first.
    virtual bool has_depth_buffer() const { return false; }
    // Starts a picture drawn through the depth buffer: every pixel is as far as can be.
    virtual void begin_depth_pass() {}
    // Ends it; later triangles and depth lines are drawn over everything.
    virtual void end_depth_pass() {}
    // Triangles of three corners each (3 x count corners), colour interpolated across
    // each. The default fills each flat in the mean colour of its corners, in the order
    // given, as flat_triangle draws it.
    virtual void shaded_triangles(size_t count, const shaded_vertex* corners);
    // The triangles of `mesh`, cell by cell in order of the corners, as shaded_triangles
    // draws them listed in that order. The default lists them for shaded_triangles.
    virtual void shaded_mesh_triangles(const shaded_mesh& mesh);
    // One triangle filled in the colour 0xFFRRGGBB, no outline. The default fills it
    // in the nearest colour index. The current position is unchanged.
    virtual void flat_triangle(const POINTL corners[3], uint32_t rgb);
    // `count` lines from ends[0] to ends[1], ends[2] to ends[3] and so on, solid, in the
    // colour 0xFFRRGGBB; inside a depth pass only where they are not behind what is
    // drawn. The default draws them with line() in the nearest colour index, ignoring w,
    // and leaves that colour set. The current position is unchanged.
    virtual void depth_lines(size_t count, const depth_point* ends, uint32_t rgb);
    // Lines, outlines and text drawn without stair steps (coverage-based) when on.
    virtual void set_smooth_edges(bool on) { (void)on; }
    virtual bool smooth_edges() const { return false; }

    // Attributes: they hold until set again. Colours are PM colour indexes (CLR_*); an
    // unknown index draws white.
    // GpiSetColor: the colour of lines, text and areas.
    virtual void set_color(LONG colour) = 0;
    // GpiSetAttrs for areas: the area colour alone.
    virtual void set_area_color(LONG colour) = 0;
    // The colour behind text and behind the clear bits of patterns.
    virtual void set_back_color(LONG colour) = 0;
    // BM_OVERPAINT paints the background colour, BM_LEAVEALONE leaves it.
    virtual void set_back_mix(LONG mix) = 0;
    // FM_OVERPAINT paints; FM_INVERT inverts what lies below, so a figure drawn twice
    // leaves the picture as it was.
    virtual void set_mix(LONG mix) = 0;
    // LINETYPE_DEFAULT solid, LINETYPE_ALTERNATE every other pixel.
    virtual void set_line_type(LONG type) = 0;
    // PATSYM_SOLID, or PATSYM_DENSE1 (densest) .. PATSYM_DENSE8 for areas.
    virtual void set_pattern(LONG pattern) = 0;
    // The attributes as last set.
    virtual LONG color() const = 0;
    virtual LONG mix() const = 0;
    virtual LONG line_type() const = 0;
    virtual LONG pattern() const = 0;

    // Text: logical font, character mode, box (device units), angle and shear.
    // Registers the font of attrs.szFacename as `lcid` (1..254): returns 2 when the face
    // was found, 1 when a stand-in outline font is used, 0 for a bad lcid or no font.
    virtual LONG create_log_font(LONG lcid, const FATTRS& attrs) = 0;
    // Selects a registered logical font, or LCID_DEFAULT; an unregistered one is ignored.
    virtual void set_char_set(LONG lcid) = 0;
    // CM_MODE3: box, angle and shear act on every character.
    virtual void set_char_mode(LONG mode) = 0;
    // Character width and height in device pixels, 16.16 fixed point.
    virtual void set_char_box(SIZEF box) = 0;
    virtual SIZEF query_char_box() const = 0;
    // The baseline's direction as a vector (x, y); (1, 0) runs to the right.
    virtual void set_char_angle(GRADIENTL angle) = 0;
    // The upright's direction as a vector (x, y); (0, 1) is upright.
    virtual void set_char_shear(POINTL shear) = 0;
    // `count` characters of `text` whose baseline starts at `at` (device pixels), in the
    // current colour; the current position moves to the end of the string.
    virtual void char_string_at(POINTL at, LONG count, const char* text) = 0;
    // The five points of the text box relative to the start point: top left,
    // bottom left, top right, bottom right, and the start of the next string.
    virtual void query_text_box(LONG count, const char* text, POINTL out[5]) const = 0;

    // Clears the whole surface to black.
    virtual void erase() = 0;
    // Fills a rectangle (device pixels, inclusive-exclusive, as the window system gives
    // it) in one colour; an empty rectangle fills nothing.
    virtual void fill_rect(const RECTL& rect, LONG colour) = 0;
    // Draws text centred in `rect` (device pixels, inclusive-exclusive; flags 0x540),
    // clipped to it; with DT_TEXTATTRS in the current colour and mixes, else in
    // `foreground`. count -1 means the whole string.
    virtual void draw_text(LONG count, const char* text, const RECTL& rect, LONG foreground,
                           LONG background, ULONG flags) = 0;

    // The picture as 0xFFRRGGBB pixels, top row first, when the surface holds one; null
    // (sizes untouched) for a surface that only records or writes its operations.
    virtual const uint32_t* picture(int* width, int* height) const {
        (void)width;
        (void)height;
        return nullptr;
    }
};
