#include "model/mesh_construction.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "lines/body_lines.h"
#include "model/busy_pointer.h"
#include "platform/parallel_loops.h"
#include "view/projection.h"

namespace {

template <typename T>
void allocate_or_exit(mesh_array<T>& out, int32_t nlow, int32_t nhigh, const char* name) {
    assert(nlow == 1 && "mesh arrays start at 1");
    if (out.allocate(nhigh - nlow + 1)) return;
    std::printf("allocation failure in %s()\n", name);
    std::printf("nlow,nhigh = %d %d\n", nlow, nhigh);
    std::exit(1);
}

// Grid sizes whose dot and line counts fit the 32-bit numbering.
bool buildable(int32_t nu, int32_t nv) {
    if (nu < 0 || nv < 0) return false;
    const int64_t n_dots = int64_t{nu + 1} * (nv + 1);
    const int64_t n_lines = 3 * int64_t{nu} * nv + nu + nv;
    return n_dots <= std::numeric_limits<int32_t>::max() && n_lines <= std::numeric_limits<int32_t>::max();
}

// Grid rows per piece of a parallel loop: pieces of some thousands of dots, so that
// handing them out costs little beside the work.
int64_t rows_per_piece(int32_t dots_per_row) { return std::max<int64_t>(1, 4096 / std::max(dots_per_row, 1)); }

// Parameter i*step + low, formed in double (the offset keeps grid points off the
// exact origin) and stored once as float.
float grid_parameter(int32_t i, float step, float low) {
    return static_cast<float>(static_cast<double>(i) * step + low + 1e-8);
}

// The least and greatest x, y and z of a set of dots, NaN coordinates left out; of equal
// values (0 and -0) the first one seen is kept.
struct dot_extent {
    float lo[3], hi[3];

    static dot_extent none() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {{inf, inf, inf}, {-inf, -inf, -inf}};
    }
    void add(const float (&low)[3], const float (&high)[3]) {
        for (int a = 0; a < 3; ++a) {
            if (low[a] < lo[a]) lo[a] = low[a];
            if (high[a] > hi[a]) hi[a] = high[a];
        }
    }
    void add(const dot& d) {
        const float c[3] = {d.x, d.y, d.z};
        add(c, c);
    }
    void add(const dot_extent& e) { add(e.lo, e.hi); }
};

// The bounds one pass over the dots in order gives, starting from the first dot: a
// coordinate that is NaN in the first dot stays NaN; otherwise the extent's.
void set_bounds(body& b, const dot& first, const dot_extent& e) {
    start_bounds(b, first);
    if (!std::isnan(first.x)) b.x_min = e.lo[0], b.x_max = e.hi[0];
    if (!std::isnan(first.y)) b.y_min = e.lo[1], b.y_max = e.hi[1];
    if (!std::isnan(first.z)) b.z_min = e.lo[2], b.z_max = e.hi[2];
}

}  // namespace

void alloc_dots(mesh_array<dot>& out, int32_t nlow, int32_t nhigh) {
    allocate_or_exit(out, nlow, nhigh, "alloc_dots");
}

void alloc_pdots(mesh_array<pdot>& out, int32_t nlow, int32_t nhigh) {
    allocate_or_exit(out, nlow, nhigh, "alloc_pdots");
}

void alloc_surf_lines(mesh_array<surf_line>& out, int32_t nlow, int32_t nhigh) {
    allocate_or_exit(out, nlow, nhigh, "alloc_surf_lines");
}

void alloc_body_dots(body& b) {
    assert(buildable(b.nu, b.nv) && "grid counts must fit 32 bits");
    alloc_dots(b.dots, 1, (b.nu + 1) * (b.nv + 1));
}

void alloc_proj_arrays(body_proj& p) {
    alloc_pdots(p.pdots, 1, p.n_dots);
    alloc_surf_lines(p.lines, 1, p.n_lines);
}

void free_body_dots(body& b) { b.dots.reset(); }

void free_proj_arrays(body_proj& p) {
    p.pdots.reset();
    p.lines.reset();
}

void evaluate_patch(model& m, int p) {
    body& b = *m.bodies[p];
    body_proj& proj = *m.projs[p];
    const patch& pa = m.patches[p];
    b.ax = b.ay = b.az = 0.0f;
    b.theta = b.phi = b.gamma = 0.0f;
    b.view = &view_state;
    for (int a = 0; a < 3; ++a) b.axes[a] = view_state.world_axes[a];
    proj.world_axes_proj = scene.world_axes_proj;
    proj.img_dx = proj.img_dy = 0.0f;
    proj.img_rot = image_rotation;

    // A grid of no intervals along a direction takes the single value at its start.
    const float du = b.nu > 0 ? (pa.u_max - pa.u_min) / static_cast<float>(b.nu) : 0.0f;
    const float dv = b.nv > 0 ? (pa.v_max - pa.v_min) / static_cast<float>(b.nv) : 0.0f;
    const int32_t count = std::min((b.nu + 1) * (b.nv + 1), b.dots.size());
    if (count <= 0 || !pa.generator) return;
    const int32_t r = b.nv + 1;
    dot* dots = b.dots.begin();  // dot number n is dots[n - 1]
    // Rows are evaluated in pieces of fixed rows, each keeping the extent of its dots;
    // the extents are joined in piece order.
    const int64_t rows = rows_per_piece(r);
    const int64_t pieces = (int64_t{b.nu} + rows) / rows;
    std::vector<dot_extent> parts(size_t(pieces), dot_extent::none());
    parallel_ranges(pieces, 1, [&](int64_t first_piece, int64_t end_piece) {
        for (int64_t q = first_piece; q < end_piece; ++q) {
            dot_extent e = dot_extent::none();
            const int32_t end = int32_t(std::min<int64_t>(b.nu + 1, (q + 1) * rows));
            for (int32_t i = int32_t(q * rows); i < end; ++i) {
                const float u = grid_parameter(i, du, pa.u_min);
                const int32_t row = r * i;
                for (int32_t j = 0; j <= b.nv && row + j < count; ++j) {
                    pa.generator(u, grid_parameter(j, dv, pa.v_min), &dots[row + j]);
                    e.add(dots[row + j]);
                }
            }
            parts[size_t(q)] = e;
        }
    });
    dot_extent extent = dot_extent::none();
    for (const dot_extent& e : parts) extent.add(e);
    set_bounds(b, dots[0], extent);
}

void construct_model(int k, line_table_need need) {
    const busy_scope busy;
    assert(k >= 0 && k < demo_slot_count);
    if (k < 0 || k >= demo_slot_count) return;
    model& m = demo_models[k];
    body& b = first_body(m);
    if (m.in_use == 0 && buildable(b.nu, b.nv)) {
        body_proj& p = first_proj(m);
        alloc_body_dots(b);
        p.grid_nx = image_grid_cells;
        p.grid_ny = image_grid_cells;
        p.n_dots = (b.nu + 1) * (b.nv + 1);
        const bool with_lines = need == line_table_need::needed;
        p.n_lines = with_lines ? 3 * b.nu * b.nv + b.nu + b.nv : 0;
        alloc_proj_arrays(p);
        evaluate_patch(m, 0);
        setup_wire_box(m);
        project_body(eye, b, p);
        if (with_lines) construct_body_lines(eye, view_state.screen_dist, b, p);
        m.in_use = 1;
        m.hide_lines = 0;
        m.cover_surf = 0;
        m.active = 0;
        m.body_axes = 1;
    }
}
