// Sections: depth and device points; the surfaces of one model; the lines of one
// model (grid lines, wire frame, box, contour lines, body axes); the colour bar; the
// whole picture.
#include "render/shaded_scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "lines/body_lines.h"
#include "lines/cell_diagonals.h"
#include "lines/line_queue.h"
#include "platform/colour_rgb.h"
#include "platform/parallel_loops.h"
#include "platform/pm_gpi.h"
#include "render/axes.h"
#include "render/box_view.h"
#include "render/coordinate_labels.h"
#include "render/device_mapping.h"
#include "render/scene_drawing.h"
#include "render/surface_lighting.h"
#include "render/triangle_clip.h"
#include "render/wire_box.h"
#include "view/observer.h"

namespace {

// ---- Depth and device points -------------------------------------------------------

float screen_dist_of(const body& b, float own) { return b.view ? b.view->screen_dist : own; }

// Device position of an image point with the fraction kept (the original views
// truncate it: the pixel is the same).
struct device_xy {
    float x = 0, y = 0;
};
device_xy device_of(const scene_context& s, float img_x, float img_y) {
    const float whole = whole_part(s.scale);
    return {whole * img_x + float(s.centre_x), whole * img_y + float(s.centre_y)};
}

bool usable(const depth_point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && p.w > 0.0f; }

depth_point depth_of(const shaded_vertex& v) { return {v.x, v.y, v.w}; }

// Cuts the lines (pairs of ends) to the clip box, leaving out those wholly outside it.
void keep_inside_box(const scene_context& s, std::vector<depth_point>& ends) {
    const device_box box = clip_box_area(s);
    size_t kept = 0;
    for (size_t k = 0; k + 1 < ends.size(); k += 2) {
        depth_point a = ends[k], b = ends[k + 1];
        if (!clip_depth_line_to_box(box, a, b)) continue;
        ends[kept++] = a;
        ends[kept++] = b;
    }
    ends.resize(kept);
}

// Lines gathered for one depth_lines call per colour, cut to the clip box in box mode.
struct line_batch {
    std::vector<depth_point> ends;
    void add(const depth_point& a, const depth_point& b) {
        if (!usable(a) || !usable(b)) return;
        ends.push_back(a);
        ends.push_back(b);
    }
    void draw(const scene_context& s, uint32_t rgb) {
        if (s.box_mode == 1) keep_inside_box(s, ends);
        if (!ends.empty()) s.hps->depth_lines(ends.size() / 2, ends.data(), rgb);
        ends.clear();
    }
};

bool grid_matches(const body& b, const body_proj& p) {
    if (b.nu < 1 || b.nv < 1) return false;
    const int64_t n = (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1);
    return p.n_dots == n && p.pdots.size() >= n && b.dots.size() >= n;
}

// How mesh points map to the device and to depth in one picture.
struct point_mapping {
    vec3 n;       // the line of sight
    float reach;  // the eye's distance from the origin along it, screen distance included
    float whole, cx, cy;
};

point_mapping mapping_of(const scene_context& s, const body& b, float screen_dist) {
    return {eye_direction(eye), eye.r + screen_dist_of(b, screen_dist), whole_part(s.scale), float(s.centre_x),
            float(s.centre_y)};
}

// Depth and device point of `count` mesh points into the same elements of `out`, their
// colours untouched.
void map_points(const point_mapping& m, const dot* dots, const pdot* pdots, int64_t count, shaded_vertex* out) {
    for (int64_t k = 0; k < count; ++k) {
        const dot& w = dots[k];
        const pdot& q = pdots[k];
        // The distance along the line of sight, as eye_w takes it.
        const float along = m.reach - (w.x * m.n.x + w.y * m.n.y + w.z * m.n.z);
        const bool drawable = !is_behind_eye(q) && along > 0.0f && std::isfinite(along);
        shaded_vertex& v = out[k];
        v.x = m.whole * q.img_x + m.cx;
        v.y = m.whole * q.img_y + m.cy;
        v.w = drawable ? 1.0f / along : 0.0f;
    }
}

// Depth and device point of every mesh point, 0-based by number - 1, into `out`; the
// colours of points new to `out` are black.
void mesh_points(const scene_context& s, const body& b, const body_proj& p, float screen_dist,
                 std::vector<shaded_vertex>& out) {
    const point_mapping mapping = mapping_of(s, b, screen_dist);
    out.resize(size_t(p.n_dots));
    const dot* dots = &b.dots[1];
    const pdot* pdots = &p.pdots[1];
    parallel_ranges(p.n_dots, 4096, [&](int64_t first, int64_t last) {
        map_points(mapping, dots + first, pdots + first, last - first, out.data() + first);
    });
}

enum class surface_kind { none, lit, flat, hidden };

surface_kind surface_of(const model& m, const picture_style& st, bool all_covered) {
    if (all_covered || (m.active == 1 && m.cover_surf == 1)) return st.shaded ? surface_kind::lit : surface_kind::flat;
    if (m.active != 1) return surface_kind::none;
    if (m.hide_lines == 1) return surface_kind::hidden;
    return surface_kind::none;
}

rgb_colour index_colour(LONG colour) {
    const uint32_t c = colour_index_rgb(colour);
    return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
}

float height_share(const height_range& r, float z) {
    return r.high > r.low ? (z - r.low) / (r.high - r.low) : 0.0f;
}

// ---- The surfaces of one model --------------------------------------------------------

// How the points of a covered model take their colour: by height or in the model's own
// colour, lit by the head light or flat; black on hidden-line surfaces.
struct point_colouring {
    surface_kind kind = surface_kind::none;
    rgb_colour own;
    bool by_height = false;
    colour_map_kind map{};
    height_range range;
    // Normals need the grid to hold exactly the points; without them the colour is unlit.
    bool lit = false;
    vec3 eye_at;
};

point_colouring colouring_of(const model& m, surface_kind kind, const picture_style& st, const height_range& range,
                             float screen_dist) {
    const body& b = first_body(m);
    point_colouring c;
    c.kind = kind;
    c.own = index_colour(first_proj(m).colour);
    c.by_height = st.colours == colour_source::height && range.known;
    c.map = st.colour_map;
    c.range = range;
    c.lit = kind == surface_kind::lit && (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1) == b.dots.size();
    if (c.lit) c.eye_at = eye_position(eye, screen_dist_of(b, screen_dist));
    return c;
}

// The colours of the points of mesh row i into the colours of out[0 .. nv], and whether
// each turns its back to the eye into away[0 .. nv] (0 throughout unless lit); each
// point's normal is worked out where it is used, in `light`.
void colour_row(const point_colouring& c, const body& b, int64_t i, row_light& light, shaded_vertex* out,
                uint8_t* away) {
    const int64_t columns = int64_t(b.nv) + 1;
    if (c.kind == surface_kind::hidden) {
        for (int64_t j = 0; j < columns; ++j) out[j].r = out[j].g = out[j].b = 0;  // black
        std::fill(away, away + columns, uint8_t(0));
        return;
    }
    if (c.lit) {
        light_mesh_row(b, i, c.eye_at, light);
        std::copy(light.turned_away.begin(), light.turned_away.end(), away);
    } else {
        std::fill(away, away + columns, uint8_t(0));
    }
    const dot* dots = &b.dots[1] + i * columns;
    for (int64_t j = 0; j < columns; ++j) {
        rgb_colour k = c.by_height ? colour_map_at(c.map, height_share(c.range, dots[j].z)) : c.own;
        if (c.lit) {
            const float share = light.colour[size_t(j)];
            const float white = 255.0f * light.highlight[size_t(j)];
            k = {k.r * share + white, k.g * share + white, k.b * share + white};
        }
        out[j].r = k.r;
        out[j].g = k.g;
        out[j].b = k.b;
    }
}

// Whether the model has its line table, whose diagonals the lit cells follow. A picture
// drawn once, right after the model is built, may leave the table out: the dots then give
// the same diagonals.
bool has_line_table(const body& b, const body_proj& p) {
    const int64_t lines = 3 * int64_t(b.nu) * b.nv + b.nu + b.nv;
    return p.n_lines == lines && p.lines.size() >= lines;
}

// The diagonal that the line table chose for cell (i, j); corner 1 to 3 when unknown.
uint32_t cell_diagonal(const body& b, const body_proj& p, int32_t i, int32_t j) {
    const int32_t l = diag_line_index(i, j, b);
    if (l < 1 || l > p.n_lines || l > p.lines.size()) return diagonal_13;
    const surf_line& line = p.lines[l];
    return line_kind(line) == line_kind_diagonal && line_diagonal(line) == diagonal_24 ? diagonal_24 : diagonal_13;
}

// A triangle whose corners all turn their backs to the eye gives way to a front side at
// the same place: a surface that covers itself (the sphere traced twice) or a closed
// surface's inner side would otherwise show both sides in stripes wherever the two
// layers' planar triangles cross. Its w is scaled as a whole, so the interpolation of
// colour across it is unchanged.
constexpr float back_side_depth_share = 0.995f;

// A cell of a lit surface wide enough on the screen for its grid lines: its shortest
// edge is at least lit_grid_line_min_pixels. One of the caller's bits of the cell flags.
constexpr uint8_t lit_cell_wide = 16;

// One row of mesh points as the cells beside it read them: whether each lies in front
// of the eye and whether it turns its back to it, 0 or 1.
struct point_row_marks {
    std::vector<uint8_t> front, away;
    explicit point_row_marks(size_t n) : front(n), away(n) {}
};

void front_marks(size_t n, const shaded_vertex* __restrict row, uint8_t* __restrict front) {
    for (size_t j = 0; j < n; ++j) front[j] = row[j].w > 0;
}

// The squared lengths of the n edges along a row of n + 1 points.
void lengths_along(size_t n, const shaded_vertex* __restrict row, float* __restrict out) {
    for (size_t j = 0; j < n; ++j) {
        const float dx = row[j + 1].x - row[j].x, dy = row[j + 1].y - row[j].y;
        out[j] = dx * dx + dy * dy;
    }
}

// The squared lengths of the n edges across from one row of points to the next.
void lengths_across(size_t n, const shaded_vertex* __restrict low, const shaded_vertex* __restrict high,
                    float* __restrict out) {
    for (size_t j = 0; j < n; ++j) {
        const float dx = high[j].x - low[j].x, dy = high[j].y - low[j].y;
        out[j] = dx * dx + dy * dy;
    }
}

// Whether each of the nv cells of a row is wide enough for its grid lines, 0 or 1: its
// edges 1-4, 1-2, 2-3 and 4-3 from the lengths along the row below and above it and
// across it.
void wide_cells(size_t nv, const float* __restrict below, const float* __restrict above,
                const float* __restrict across, uint8_t* __restrict wide) {
    constexpr float wide_enough = lit_grid_line_min_pixels * lit_grid_line_min_pixels;
    for (size_t j = 0; j < nv; ++j)
        wide[j] = std::min({below[j], across[j], above[j], across[j + 1]}) >= wide_enough;
}

// The flags of the cells of one row between the point rows with the marks `low` and
// `high` (nv + 1 each): drawn when its four corners lie in front of the eye, its
// diagonal (`along_24`, nv), which of its triangles turn their backs to the eye, and
// where `wide` (nv) says so, that it is wide enough for its grid lines; all marks 0 or
// 1. Returns the flags or-ed.
uint8_t cell_row_flags(size_t nv, const uint8_t* __restrict f1, const uint8_t* __restrict f2,
                       const uint8_t* __restrict a1, const uint8_t* __restrict a2, const uint8_t* __restrict d,
                       const uint8_t* __restrict wide, uint8_t* __restrict out) {
    static_assert(mesh_cell_drawn == 1 && mesh_cell_diagonal_24 == 2 && mesh_cell_first_behind == 4 &&
                  mesh_cell_second_behind == 8 && lit_cell_wide == 16);
    uint8_t seen = 0;
    for (size_t j = 0; j < nv; ++j) {
        // Corners 1 to 4: low[j], high[j], high[j + 1], low[j + 1].
        const unsigned across = d[j], along = d[j] ^ 1u;
        const unsigned drawn = f1[j] & f2[j] & f2[j + 1] & f1[j + 1];
        const unsigned first = a1[j] & a2[j] & ((a1[j + 1] & across) | (a2[j + 1] & along));   // 1 2 4, else 1 2 3
        const unsigned second = a2[j + 1] & a1[j + 1] & ((a2[j] & across) | (a1[j] & along));  // 2 3 4, else 1 3 4
        const uint8_t flags =
            uint8_t(((0u - drawn) & (1u | across << 1 | first << 2 | second << 3)) | unsigned(wide[j]) << 4);
        out[j] = flags;
        seen |= flags;
    }
    return seen;
}

// The points of a covered model and the flags of its cells (see cell_row_flags), a band
// of rows at a time: each point row is mapped, coloured and lit, and the cells below it
// flagged, while the rows are fresh in the cache. A band also works out the first point
// row of the next one for its last cells, into storage of its own.
void surface_points(const scene_context& s, const model& m, const point_colouring& colouring, float screen_dist,
                    model_points& points) {
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const point_mapping mapping = mapping_of(s, b, screen_dist);
    const size_t r = size_t(b.nv) + 1, nv = size_t(b.nv);
    const int64_t nu = b.nu;
    points.at.resize(size_t(p.n_dots));
    points.cells.resize(size_t(nu) * r);
    const bool table = has_line_table(b, p);
    const bool lit = colouring.kind == surface_kind::lit;
    const dot* dots = &b.dots[1];
    const pdot* pdots = &p.pdots[1];
    std::atomic<bool> any_wide{false};
    const int64_t rows_per_band = std::max<int64_t>(16, 16384 / int64_t(r));
    parallel_ranges(nu, rows_per_band, [&](int64_t i0, int64_t i1) {
        row_light light;
        point_row_marks marks[2] = {point_row_marks(r), point_row_marks(r)};
        std::vector<shaded_vertex> next_band_row;
        std::vector<uint8_t> along(nv), wide(nv, 0);
        // The squared lengths of the edges of a row of cells, each worked out once: along
        // the row below and above it, and across it at each point.
        std::vector<float> below(lit ? nv : 0), above(below.size()), across(lit ? r : 0);
        std::optional<cell_diagonal_rows> sweep;
        if (!table) sweep.emplace(b);
        uint8_t seen = 0;
        // Point row i into `out`, its marks into marks[i % 2].
        auto point_row = [&](int64_t i, shaded_vertex* out) {
            const int64_t first = i * int64_t(r);
            map_points(mapping, dots + first, pdots + first, int64_t(r), out);
            point_row_marks& mk = marks[i % 2];
            colour_row(colouring, b, i, light, out, mk.away.data());
            front_marks(r, out, mk.front.data());
        };
        shaded_vertex* at = points.at.data();
        point_row(i0, at + i0 * int64_t(r));
        if (lit) lengths_along(nv, at + i0 * int64_t(r), below.data());
        for (int64_t i = i0; i < i1; ++i) {
            // The last band maps the last point row; the others leave theirs to the next band.
            shaded_vertex* high = at + (i + 1) * int64_t(r);
            if (i + 1 == i1 && i1 < nu) {
                next_band_row.resize(r);
                high = next_band_row.data();
            }
            point_row(i + 1, high);
            if (lit) {
                lengths_along(nv, high, above.data());
                lengths_across(r, at + i * int64_t(r), high, across.data());
                wide_cells(nv, below.data(), above.data(), across.data(), wide.data());
                below.swap(above);
            }
            if (sweep)
                sweep->row(int32_t(i), along.data());
            else
                for (size_t j = 0; j < nv; ++j) along[j] = cell_diagonal(b, p, int32_t(i), int32_t(j)) == diagonal_24;
            const point_row_marks &low = marks[i % 2], &up = marks[(i + 1) % 2];
            seen |= cell_row_flags(nv, low.front.data(), up.front.data(), low.away.data(), up.away.data(),
                                   along.data(), wide.data(), &points.cells[size_t(i) * r]);
        }
        if (seen & lit_cell_wide) any_wide.store(true, std::memory_order_relaxed);
    });
    points.any_wide = any_wide.load();
}

shaded_mesh mesh_of(const model& m, const model_points& points) {
    const body& b = first_body(m);
    return {points.at.data(), points.cells.data(), b.nu + 1, b.nv + 1, back_side_depth_share};
}

// The drawn triangles of a model's mesh, cells in order, after the first `used` corners
// of `out`; `used` grows by what was added. The storage only grows, so that a picture of
// the same mesh writes over the last one's rather than clearing it first.
void add_surface_triangles(const model& m, const model_points& points, std::vector<shaded_vertex>& out,
                           size_t& used) {
    const shaded_mesh mesh = mesh_of(m, points);
    size_t drawn = 0;
    for (uint8_t flags : points.cells) drawn += flags & mesh_cell_drawn;
    if (out.size() < used + 6 * drawn) out.resize(used + 6 * drawn);
    for (int32_t i = 0; i + 1 < mesh.rows; ++i) used = size_t(list_mesh_row(mesh, i, out.data() + used) - out.data());
}

// Farthest triangle first among the first `used` corners, for surfaces that paint in
// order; `corners` keeps just those afterwards.
void sort_far_first(std::vector<shaded_vertex>& corners, size_t used) {
    struct keyed {
        float w;
        size_t first;
    };
    const size_t n = used / 3;
    std::vector<keyed> keys(n);
    for (size_t t = 0; t < n; ++t)
        keys[t] = {corners[3 * t].w + corners[3 * t + 1].w + corners[3 * t + 2].w, 3 * t};
    std::stable_sort(keys.begin(), keys.end(), [](const keyed& a, const keyed& b) { return a.w < b.w; });
    std::vector<shaded_vertex> sorted;
    sorted.reserve(used);
    for (const keyed& k : keys) sorted.insert(sorted.end(), corners.begin() + ptrdiff_t(k.first),
                                               corners.begin() + ptrdiff_t(k.first + 3));
    corners.swap(sorted);
}

// ---- The lines of one model -------------------------------------------------------------

float lit_grid_line_shade_of(float length) {
    const float grown = (length - lit_grid_line_min_pixels) / (lit_grid_line_full_pixels - lit_grid_line_min_pixels);
    const float f = std::isnan(grown) ? 1.0f : std::clamp(grown, 0.0f, 1.0f);
    return 1.0f - f * (1.0f - lit_grid_line_shade);
}

// Grid lines of the mesh: all of them on wire frames, hidden-line and flat surfaces (in
// the view's outline colour), only the long ones on lit surfaces, in a darker shade.
void draw_mesh_lines(const scene_context& s, const model& m, surface_kind kind, const model_points& points) {
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    if (!grid_matches(b, p) || points.at.size() != size_t(p.n_dots)) return;
    const size_t r = size_t(b.nv) + 1;
    const size_t nu = size_t(b.nu), nv = size_t(b.nv);
    if (kind == surface_kind::lit && (points.cells.size() != nu * r || !points.any_wide)) return;
    const std::vector<shaded_vertex>& at = points.at;
    line_batch batch;
    const uint8_t* cells = points.cells.data();
    auto wide_cell = [&](size_t i, size_t j, bool exists) { return exists && (cells[i * r + j] & lit_cell_wide); };
    // A grid line between points a and c, with the two cells beside it (when they exist).
    auto add = [&](size_t a, size_t c, bool beside) {
        if (kind != surface_kind::lit) {
            batch.add(depth_of(at[a]), depth_of(at[c]));
            return;
        }
        if (!beside) return;
        const shaded_vertex& ca = at[a];
        const shaded_vertex& cc = at[c];
        const float k = 0.5f * lit_grid_line_shade_of(std::hypot(cc.x - ca.x, cc.y - ca.y));
        batch.add(depth_of(ca), depth_of(cc));
        batch.draw(s, rgb_pixel({(ca.r + cc.r) * k, (ca.g + cc.g) * k, (ca.b + cc.b) * k}));
    };
    for (size_t i = 0; i <= nu; ++i) {
        for (size_t j = 0; j <= nv; ++j) {
            const size_t k = i * r + j;
            const bool lit = kind == surface_kind::lit;
            // Line (i, j)-(i, j+1) lies between cells (i-1, j) and (i, j); line (i, j)-(i+1, j)
            // between cells (i, j-1) and (i, j).
            if (j < nv) add(k, k + 1, lit && (wide_cell(i - 1, j, i > 0) || wide_cell(i, j, i < nu)));
            if (i < nu) add(k, k + r, lit && (wide_cell(i, j - 1, j > 0) || wide_cell(i, j, j < nv)));
        }
    }
    LONG outline = m.active == 1 ? CLR_BLUE : CLR_DARKBLUE;
    if (kind == surface_kind::flat) outline = CLR_BLACK;
    batch.draw(s, colour_index_rgb(outline));
}

depth_point box_corner(const scene_context& s, const model& m, int c, float screen_dist) {
    const pdot& q = m.box_pcorners[c];
    const device_xy xy = device_of(s, q.img_x, q.img_y);
    const float* w = m.box_corners[c];
    return {xy.x, xy.y, eye_w(w[0], w[1], w[2], screen_dist)};
}

int corner_number(const model& m, const pdot* q) {
    const ptrdiff_t c = q - m.box_pcorners;
    return c >= 0 && c < 8 ? int(c) : -1;
}

depth_point between(const depth_point& a, const depth_point& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t};
}

// The wire box: the edges and the 10 x 10 grid of the three faces turned away from the
// eye, and the three edges through the corner nearest it, all depth-tested; the labels.
void draw_box_lines(const scene_context& s, model& m, float screen_dist) {
    constexpr int intervals = 10;
    box_view view;
    const pdot* near_corner = analyse_box_view(eye, m, view);
    line_batch batch;
    for (int slot = 0; slot < 3; ++slot) {
        const box_face& face = m.box_faces[view.back_faces[slot]];
        int corners[4];
        bool known = true;
        for (int k = 0; k < 4; ++k) {
            const box_edge& e = face.edges[k];
            if (!e.from || !e.to || corner_number(m, e.from) < 0 || corner_number(m, e.to) < 0) known = false;
        }
        if (!known) continue;
        // The face's corners once round it, from its edges.
        corners[0] = corner_number(m, face.edges[0].from);
        corners[1] = corner_number(m, face.edges[0].to);
        for (int k = 2; k < 4; ++k) {
            for (const box_edge& e : face.edges) {
                const int a = corner_number(m, e.from), b = corner_number(m, e.to);
                if (a == corners[k - 1] && b != corners[k - 2]) corners[k] = b;
                else if (b == corners[k - 1] && a != corners[k - 2]) corners[k] = a;
            }
        }
        depth_point p[4];
        for (int k = 0; k < 4; ++k) p[k] = box_corner(s, m, corners[k], screen_dist);
        for (int k = 0; k <= intervals; ++k) {
            const float t = float(k) / float(intervals);
            batch.add(between(p[0], p[1], t), between(p[3], p[2], t));
            batch.add(between(p[0], p[3], t), between(p[1], p[2], t));
        }
        view.label_count = intervals;
        if (m.num_labels == 1) draw_coordinate_labels(s, slot, m, view);
    }
    const int near = corner_number(m, near_corner);
    for (int16_t f : view.near_faces) {
        for (const box_edge& e : m.box_faces[f].edges) {
            const int a = corner_number(m, e.from), b = corner_number(m, e.to);
            if (a < 0 || b < 0 || (a != near && b != near)) continue;
            batch.add(box_corner(s, m, a, screen_dist), box_corner(s, m, b, screen_dist));
        }
    }
    batch.draw(s, colour_index_rgb(CLR_DARKGRAY));
}

void draw_contour(const scene_context& s, model& m, const model_points& points) {
    body_proj& p = first_proj(m);
    const body& b = first_body(m);
    line_queue& contour = p.visual_bound_lines;
    if (contour.active == 0 || !contour.head || !grid_matches(b, p)) return;
    const std::vector<shaded_vertex>& at = points.at;
    line_batch batch;
    line_queue_visit(contour, [&](surf_line& l) {
        if (!l.from || !l.to) return;
        // The ends are pdot numbers from 1; `at` holds the points from the first.
        const int64_t a = int64_t(l.from) - 1, c = int64_t(l.to) - 1;
        if (a < 0 || c < 0 || a >= int64_t(at.size()) || c >= int64_t(at.size())) return;
        batch.add(depth_of(at[size_t(a)]), depth_of(at[size_t(c)]));
    });
    batch.draw(s, colour_index_rgb(CLR_WHITE));
}

// The body axes, depth-tested, with their letters at the tips.
void draw_body_axis_lines(const scene_context& s, const model& m, float screen_dist) {
    float factor = 0;
    if (!axes_factor(s, factor)) return;
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    static const char* const letters[3] = {"x", "y", "z"};
    GpiSetColor(s.hps, CLR_DARKGRAY);
    GpiSetBackMix(s.hps, BM_LEAVEALONE);
    GpiSetMix(s.hps, FM_OVERPAINT);
    for (int a = 0; a < 3; ++a) {
        const pdot& o = p.axes_proj[2 * a];
        const pdot& t = p.axes_proj[2 * a + 1];
        const axis_segment& seg = b.axes[a];
        const float d = screen_dist_of(b, screen_dist);
        const device_xy o_xy = device_of(s, o.img_x, o.img_y);
        const device_xy t_xy = device_of(s, o.img_x + (t.img_x - o.img_x) * factor,
                                          o.img_y + (t.img_y - o.img_y) * factor);
        const float wo = eye_w(seg.origin[0], seg.origin[1], seg.origin[2], d);
        const float wt = eye_w(seg.tip[0], seg.tip[1], seg.tip[2], d);
        // w is affine along the projected axis, so the drawn tip takes it as far out.
        depth_point from{o_xy.x, o_xy.y, wo}, to{t_xy.x, t_xy.y, std::max(wo + (wt - wo) * factor, 1.0e-6f)};
        if (!usable(from) || !usable(to)) continue;
        // In box mode the letter stands at the end of the part inside the box.
        if (s.box_mode == 1 && !clip_depth_line_to_box(clip_box_area(s), from, to)) continue;
        const depth_point ends[2] = {from, to};
        s.hps->depth_lines(1, ends, colour_index_rgb(CLR_DARKGRAY));
        POINTL tip;
        if (to_pixel_point(to.x, to.y, tip)) GpiCharStringAt(s.hps, &tip, 1, letters[a]);
    }
}

}  // namespace

// ---- The whole picture ------------------------------------------------------------------

std::vector<rgb_colour> covered_point_colours(const model& m, const picture_style& st, const height_range& range,
                                              float screen_dist) {
    const body& b = first_body(m);
    if (!grid_matches(b, first_proj(m))) return {};
    const point_colouring colouring =
        colouring_of(m, st.shaded ? surface_kind::lit : surface_kind::flat, st, range, screen_dist);
    const size_t columns = size_t(b.nv) + 1;
    std::vector<shaded_vertex> row(columns);
    std::vector<uint8_t> away(columns);
    row_light light;
    std::vector<rgb_colour> out;
    out.reserve(size_t(b.nu + 1) * columns);
    for (int64_t i = 0; i <= b.nu; ++i) {
        colour_row(colouring, b, i, light, row.data(), away.data());
        for (const shaded_vertex& v : row) out.push_back({v.r, v.g, v.b});
    }
    return out;
}

float eye_w(float x, float y, float z, float screen_dist) {
    const vec3 n = eye_direction(eye);
    const float along = eye.r + screen_dist - (x * n.x + y * n.y + z * n.z);
    return along > 0.0f && std::isfinite(along) ? 1.0f / along : 0.0f;
}

height_range coloured_height_range(bool all_covered) {
    height_range r;
    for_each_model_in_use([&](model& m) {
        if (!all_covered && (m.active != 1 || m.cover_surf != 1)) return;
        const body& b = first_body(m);
        const int32_t n = std::min((b.nu + 1) * (b.nv + 1), b.dots.size());
        for (int32_t k = 1; k <= n; ++k) {
            const float z = b.dots[k].z;
            if (!std::isfinite(z)) continue;
            if (!r.known) {
                r = {true, z, z};
                continue;
            }
            r.low = std::min(r.low, z);
            r.high = std::max(r.high, z);
        }
    });
    return r;
}

void draw_colour_bar(const scene_context& s, colour_map_kind map, const height_range& range) {
    if (!range.known) return;
    constexpr int steps = 64;
    constexpr float bar_width = 16, gap = 6, margin = 8;
    char labels[2][64];
    const float ends[2] = {range.low, range.high};
    LONG lengths[2] = {0, 0};
    LONG widest = 0;
    GpiSetColor(s.hps, CLR_WHITE);
    GpiSetBackMix(s.hps, BM_LEAVEALONE);
    GpiSetMix(s.hps, FM_OVERPAINT);
    const GRADIENTL upright{1, 0};
    const POINTL straight{0, 1};
    GpiSetCharAngle(s.hps, &upright);
    GpiSetCharShear(s.hps, &straight);
    for (int e = 0; e < 2; ++e) {
        const int n = std::snprintf(labels[e], sizeof labels[e], "%.2f", double(ends[e]));
        lengths[e] = LONG(std::clamp<int>(n, 0, int(sizeof labels[e]) - 1));
        POINTL box[5];
        s.hps->query_text_box(lengths[e], labels[e], box);
        widest = std::max(widest, box[4].x);
    }
    // The labels end a margin short of the right edge, the bar stands just left of them.
    const float text_left = float(s.window_cx) - margin - float(widest);
    const float right = text_left - gap, left = right - bar_width;
    const float bottom = 0.2f * float(s.window_cy), top = 0.8f * float(s.window_cy);
    if (left < 0.0f || top - bottom < 2.0f) return;
    std::vector<shaded_vertex> corners;
    for (int k = 0; k < steps; ++k) {
        const float t0 = float(k) / steps, t1 = float(k + 1) / steps;
        const float y0 = bottom + (top - bottom) * t0, y1 = bottom + (top - bottom) * t1;
        const rgb_colour c0 = colour_map_at(map, t0), c1 = colour_map_at(map, t1);
        const shaded_vertex a{left, y0, 1, c0.r, c0.g, c0.b}, b{right, y0, 1, c0.r, c0.g, c0.b};
        const shaded_vertex c{right, y1, 1, c1.r, c1.g, c1.b}, d{left, y1, 1, c1.r, c1.g, c1.b};
        corners.insert(corners.end(), {a, b, c, a, c, d});
    }
    s.hps->shaded_triangles(corners.size() / 3, corners.data());
    const float heights[2] = {bottom, top};
    for (int e = 0; e < 2; ++e) {
        const POINTL at{LONG(text_left), LONG(heights[e]) - 4};
        if (lengths[e] > 0) GpiCharStringAt(s.hps, &at, lengths[e], labels[e]);
    }
}

shaded_picture begin_shaded_picture(const scene_context& s, const picture_style& st, float screen_dist,
                                    shaded_storage* kept) {
    shaded_picture pic;
    pic.style = st;
    pic.screen_dist = screen_dist;
    pic.kept = kept;
    if (kept) {
        pic.corners.swap(kept->corners);
        pic.kept_points.swap(kept->points);
    }
    pic.used_corners = 0;
    clear_picture(s);
    if (!s.hps) return pic;  // no presentation space: nothing to draw into
    s.hps->set_smooth_edges(st.smooth);
    pic.mapped = has_device_mapping(s);
    pic.exact = s.hps->has_depth_buffer();
    if (pic.mapped && pic.exact) s.hps->begin_depth_pass();
    return pic;
}

void add_shaded_model(shaded_picture& pic, const scene_context& s, model& m, bool all_covered) {
    if (!pic.mapped) return;
    if (pic.models.empty() && pic.style.colours == colour_source::height) pic.range = coloured_height_range(all_covered);
    pic.models.push_back(&m);
    pic.covered.push_back(all_covered);
    // Solid box faces lie behind everything of their model: painted at once.
    if (m.solid_coord == 1)
        draw_solid_box_back(s, m);
    else if (!pic.exact && m.wire_box == 1)
        draw_wire_box_back(s, m);
    const surface_kind kind = surface_of(m, pic.style, all_covered);
    // The last picture's points in the same place lend their storage, so that a mesh
    // redrawn is written over rather than faulted in afresh.
    model_points points;
    const size_t slot = pic.models.size() - 1;
    if (slot < pic.kept_points.size()) points = std::move(pic.kept_points[slot]);
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const bool grid = grid_matches(b, p);
    if (grid && kind != surface_kind::none) {
        surface_points(s, m, colouring_of(m, kind, pic.style, pic.range, pic.screen_dist), pic.screen_dist, points);
    } else {
        if (grid)
            mesh_points(s, b, p, pic.screen_dist, points.at);
        else
            points.at.clear();
        points.cells.clear();
    }
    pic.points.push_back(std::move(points));
}

void draw_shaded_models(shaded_picture& pic, const scene_context& s, bool contour_lines) {
    if (!pic.mapped) return;
    if (pic.exact && s.box_mode != 1) {
        // Through the depth buffer each mesh is drawn as it is, without a list of its triangles.
        for (size_t k = 0; k < pic.models.size(); ++k)
            if (!pic.points[k].cells.empty()) s.hps->shaded_mesh_triangles(mesh_of(*pic.models[k], pic.points[k]));
    } else {
        for (size_t k = 0; k < pic.models.size(); ++k)
            if (!pic.points[k].cells.empty())
                add_surface_triangles(*pic.models[k], pic.points[k], pic.corners, pic.used_corners);
    }
    if (!pic.exact) sort_far_first(pic.corners, pic.used_corners);
    if (s.box_mode == 1 && pic.used_corners > 0) {
        std::vector<shaded_vertex> inside;
        clip_triangles_to_box(clip_box_area(s), pic.used_corners / 3, pic.corners.data(), inside);
        if (!inside.empty()) s.hps->shaded_triangles(inside.size() / 3, inside.data());
    } else if (pic.used_corners > 0) {
        s.hps->shaded_triangles(pic.used_corners / 3, pic.corners.data());
    }
    pic.used_corners = 0;
    if (pic.kept) pic.kept->corners.swap(pic.corners);
    for (size_t k = 0; k < pic.models.size(); ++k) {
        model& m = *pic.models[k];
        draw_mesh_lines(s, m, surface_of(m, pic.style, pic.covered[k]), pic.points[k]);
        if (m.wire_box == 1) {
            if (pic.exact)
                draw_box_lines(s, m, pic.screen_dist);
            else
                draw_box_front(s, m);
        }
        if (contour_lines) draw_contour(s, m, pic.points[k]);
        if (m.body_axes == 1) draw_body_axis_lines(s, m, pic.screen_dist);
    }
}

void end_shaded_picture(shaded_picture& pic, const scene_context& s, bool world_axes) {
    if (!pic.mapped) return;
    if (pic.exact) s.hps->end_depth_pass();
    if (world_axes) draw_world_axes(s);
    if (pic.style.colours == colour_source::height) draw_colour_bar(s, pic.style.colour_map, pic.range);
    if (pic.kept) pic.kept->points.swap(pic.points);
}
