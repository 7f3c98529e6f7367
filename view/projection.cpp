// Sections: the projection frame of one observer; segments and bodies; the bounding
// wire box; the image grid; the index heap sort; reprojection.
#include "view/projection.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "model/busy_pointer.h"
#include "platform/bounds.h"
#include "platform/parallel_loops.h"
#include "view/observer.h"
#include "view/transform.h"

namespace {

// ---- The projection frame of one observer -------------------------------------

// What every point's projection needs, computed once per call: the viewing direction
// as floats, the image axes and the image rotation in double.
struct frame {
    vec3 n;
    float r = 0;   // eye to screen plane
    float d = 0;   // world origin to screen plane
    double e1x = 0, e1y = 0, e1z = 0;  // e1 = (e1x, e1y, -e1z)
    double e2x = 0, e2y = 0;           // e2 = (-e2x, e2y, 0)
    double cos_rho = 0, sin_rho = 0;
    float tx = 0, ty = 0;
};

frame make_frame(eye_angles e, float d, float rho, float tx, float ty) {
    frame f;
    f.n = eye_direction(e);
    f.r = e.r;
    f.d = d;
    const double cp = std::cos(static_cast<double>(e.phi)), sp = std::sin(static_cast<double>(e.phi));
    const double ct = std::cos(static_cast<double>(e.theta)), st = std::sin(static_cast<double>(e.theta));
    f.e1x = cp * ct;
    f.e1y = sp * ct;
    f.e1z = st;
    f.e2x = sp;
    f.e2y = cp;
    f.cos_rho = std::cos(static_cast<double>(rho));
    f.sin_rho = std::sin(static_cast<double>(rho));
    f.tx = tx;
    f.ty = ty;
    return f;
}

// A point relative to the screen-plane centre d*n, and its projection Q in that plane.
struct projected_point {
    float px = 0, py = 0, pz = 0;  // P' = P - d*n
    float qx = 0, qy = 0, qz = 0;  // Q; meaningful only when `in_eye_plane` is false
    bool in_eye_plane = false;     // P'.n = r: the ray from the eye never meets the plane
};

inline projected_point project_point(const frame& f, float x, float y, float z) {
    projected_point pp;
    pp.px = x - f.d * f.n.x;
    pp.py = y - f.d * f.n.y;
    pp.pz = z - f.d * f.n.z;
    const float pn = pp.px * f.n.x + pp.py * f.n.y + pp.pz * f.n.z;
    const float denom = f.r - pn;
    if (denom == 0.0f) {
        pp.in_eye_plane = true;
        return pp;
    }
    pp.qx = f.r * (pp.px - pn * f.n.x) / denom;
    pp.qy = f.r * (pp.py - pn * f.n.y) / denom;
    pp.qz = f.r * (pp.pz - pn * f.n.z) / denom;
    return pp;
}

// Image coordinates of Q: its components along e1 and e2, turned by the image
// rotation and shifted. A point in the eye's plane gets the image origin.
inline void store_image_point(const frame& f, const projected_point& pp, pdot& out) {
    if (pp.in_eye_plane) {
        out.img_x = f.tx;
        out.img_y = f.ty;
        return;
    }
    const double a = pp.qx * f.e1x + pp.qy * f.e1y - pp.qz * f.e1z;
    const double b = -pp.qx * f.e2x + pp.qy * f.e2y;
    out.img_x = static_cast<float>(f.tx + f.cos_rho * a - f.sin_rho * b);
    out.img_y = static_cast<float>(f.ty + f.cos_rho * b + f.sin_rho * a);
}

// A point is not drawable when the image point lies farther from the eye than the
// point itself, or on the other side of the eye: the point is then on the eye's side
// of the screen plane.
inline bool lies_behind_eye(const frame& f, const projected_point& pp, float depth) {
    if (pp.in_eye_plane) return true;
    const float ex = f.r * f.n.x, ey = f.r * f.n.y, ez = f.r * f.n.z;
    const float gx = pp.qx - ex, gy = pp.qy - ey, gz = pp.qz - ez;
    const float s = gx * gx + gy * gy + gz * gz;
    return depth < s || (pp.px - ex) * gx < 0.0f || (pp.py - ey) * gy < 0.0f || (pp.pz - ez) * gz < 0.0f;
}

inline float eye_depth(const frame& f, const projected_point& pp) {
    const float dx = pp.px - f.r * f.n.x, dy = pp.py - f.r * f.n.y, dz = pp.pz - f.r * f.n.z;
    return dx * dx + dy * dy + dz * dz;
}

void project_axes(eye_angles e, float d, const axis_segment (&axes)[3], pdot* out) {
    for (int a = 0; a < 3; ++a) project_segment(e, d, axes[a], &out[2 * a], &out[2 * a + 1]);
}

// ---- Bounding wire box ------------------------------------------------------------

struct corner_pair {
    int from, to;
};
// The four edges of each face, by corner number: faces x = x0, x = x1, y = y0, y = y1,
// z = z0, z = z1.
constexpr corner_pair face_edges[6][4] = {
    {{7, 6}, {7, 2}, {2, 1}, {6, 1}}, {{4, 5}, {5, 0}, {3, 0}, {4, 3}}, {{7, 2}, {7, 4}, {4, 3}, {2, 3}},
    {{6, 1}, {1, 0}, {5, 0}, {6, 5}}, {{7, 4}, {7, 6}, {6, 5}, {4, 5}}, {{2, 3}, {3, 0}, {1, 0}, {2, 1}},
};

// Which end of each axis a corner takes: 1 the upper (x1, y1, z1), 0 the lower.
constexpr int corner_upper[8][3] = {
    {1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0},
};

float widened_low(float lo, float hi) { return lo + (-0.04f) * (hi - lo); }
float widened_high(float lo, float hi) { return hi + 0.04f * (hi - lo); }

// ---- Image grid -----------------------------------------------------------------------

void set_grid_boundaries(float* out, int32_t count, float lo, float hi) {
    if (count <= 0) return;
    count = std::min<int32_t>(count, 29);  // the record has room for 30 boundaries
    const float extent = hi - lo;
    const float margin = 2.0f * extent / 100.0f;
    const float step = (2.0f * margin + extent) / static_cast<float>(count);
    for (int32_t k = 0; k <= count; ++k) out[k] = static_cast<float>(k) * step + (lo - margin);
}

}  // namespace

// ---- Segments and bodies ------------------------------------------------------------

void project_segment(eye_angles e, float d, const axis_segment& seg, pdot* out0, pdot* out1) {
    const frame f = make_frame(e, d, image_rotation, 0.0f, 0.0f);
    store_image_point(f, project_point(f, seg.origin[0], seg.origin[1], seg.origin[2]), *out0);
    store_image_point(f, project_point(f, seg.tip[0], seg.tip[1], seg.tip[2]), *out1);
}

void project_body(eye_angles e, body& b, body_proj& p) {
    p.body = &b;
    p.img_rot = image_rotation;
    const float d = b.view ? b.view->screen_dist : view_state.screen_dist;
    const frame f = make_frame(e, d, p.img_rot, p.img_dx, p.img_dy);

    const int32_t count = std::min({(b.nu + 1) * (b.nv + 1), b.dots.size(), p.pdots.size()});
    const dot* dots = b.dots.begin();
    pdot* pdots = p.pdots.begin();
    // Each piece keeps the extent of its dots; the pieces' extents are joined in dot
    // order, which settles ties and NaN image points as one pass over the dots does.
    constexpr int64_t most_pieces = 256;
    const int64_t piece = std::max<int64_t>(8192, (int64_t(count) + most_pieces - 1) / most_pieces);
    const int64_t pieces = (std::max<int64_t>(count, 0) + piece - 1) / piece;
    bounds2<float> parts[most_pieces];
    parallel_ranges(pieces, 1, [&](int64_t first_piece, int64_t end_piece) {
        for (int64_t q = first_piece; q < end_piece; ++q) {
            bounds2<float> e = bounds2<float>::none();
            const int64_t end = std::min<int64_t>(count, (q + 1) * piece);
            for (int64_t k = q * piece; k < end; ++k) {
                const dot& dt = dots[k];
                pdot& pd = pdots[k];
                const projected_point pp = project_point(f, dt.x, dt.y, dt.z);
                pd.depth = eye_depth(f, pp);
                // The point is written before its flags are read: the first touch of a
                // fresh array's page is then a write, which takes a whole large page at
                // once. A read first maps the shared zero page, and the write after it
                // takes the memory again in small pages, flushing every thread's view
                // of the page each time.
                std::atomic_signal_fence(std::memory_order_seq_cst);
                pd.flags = (pd.flags & ~visibility_mask) | (lies_behind_eye(f, pp, pd.depth) ? behind_eye : 0u);
                store_image_point(f, pp, pd);
                e.add(pd.img_x, pd.img_y);
            }
            parts[q] = e;
        }
    });
    bounds2<float> extent = bounds2<float>::none();
    for (int64_t q = 0; q < pieces; ++q) extent.add(parts[q]);
    float x_min = extent.x_min, x_max = extent.x_max, y_min = extent.y_min, y_max = extent.y_max;
    if (!(x_min <= x_max)) x_min = x_max = 0.0f;  // no dot, or no comparable image point
    if (!(y_min <= y_max)) y_min = y_max = 0.0f;
    p.img_x_max = x_max;
    p.img_x_min = x_min;
    p.img_y_max = y_max;
    p.img_y_min = y_min;

    p.n_dots = (b.nu + 1) * (b.nv + 1);
    p.world_axes_proj = scene.world_axes_proj;
    project_axes(e, d, b.axes, p.axes_proj);
}

// ---- Bounding wire box ------------------------------------------------------------

void compute_wire_box(model& m) {
    const body& b = first_body(m);
    const float lower[3] = {widened_low(b.x_min, b.x_max), widened_low(b.y_min, b.y_max),
                            widened_low(b.z_min, b.z_max)};
    const float upper[3] = {widened_high(b.x_min, b.x_max), widened_high(b.y_min, b.y_max),
                            widened_high(b.z_min, b.z_max)};
    for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a) m.box_corners[c][a] = corner_upper[c][a] ? upper[a] : lower[a];
}

void setup_wire_box(model& m) {
    compute_wire_box(m);
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) {
            m.box_faces[face].edges[k].from = &m.box_pcorners[face_edges[face][k].from];
            m.box_faces[face].edges[k].to = &m.box_pcorners[face_edges[face][k].to];
        }
    }
    project_wire_box(m);
}

void project_wire_box(model& m) {
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) {
            const corner_pair edge = face_edges[face][k];
            axis_segment seg;
            for (int a = 0; a < 3; ++a) {
                seg.origin[a] = m.box_corners[edge.from][a];
                seg.tip[a] = m.box_corners[edge.to][a];
            }
            project_segment(eye, view_state.screen_dist, seg, &m.box_pcorners[edge.from],
                            &m.box_pcorners[edge.to]);
        }
    }
}

// ---- Image grid -----------------------------------------------------------------------

void setup_image_grid(body_proj& p) {
    set_grid_boundaries(p.grid_x, p.grid_nx, p.img_x_min, p.img_x_max);
    set_grid_boundaries(p.grid_y, p.grid_ny, p.img_y_min, p.img_y_max);
}

// ---- Index heap sort --------------------------------------------------------------------

namespace {

// The key type that key_of gives for a slot.
template <typename Slot, typename KeyOf>
using key_type = decltype(std::declval<KeyOf>()(std::declval<const Slot&>()));

// A sift under way down the heap: the slot t (key q) that is sifted and the hole it has
// reached.
template <typename Slot, typename Key>
struct sift_in_air {
    int64_t i = 0;   // the hole
    int64_t ir = 0;  // the end of its heap
    int level = 0;   // the hole's level, the top being 0
    Key q{};
    Slot t{};
};

inline int heap_level(int64_t i) { return 63 - __builtin_clzll(static_cast<uint64_t>(i)); }

// One level of the sift `s` down the heap a[1..s.ir]: while its slot is below the larger
// child, that child moves up; false once the slot is put in place. The child choice is
// an addition, not a branch (random keys mispredict it). A table beyond the second-level
// cache (`deep`) also has the slots two to four levels down the path fetched, every line
// of them, so that they arrive in time from the next cache; for smaller tables that
// costs more than it saves.
template <typename Slot, typename KeyOf>
inline bool sift_one_level(Slot* a, sift_in_air<Slot, key_type<Slot, KeyOf>>& s, KeyOf key_of, bool deep) {
    constexpr int64_t per_line = 64 / static_cast<int64_t>(sizeof(Slot));
    const int64_t j0 = 2 * s.i;
    if (j0 < s.ir) {
        if (4 * j0 <= s.ir) __builtin_prefetch(&a[4 * j0]);
        if (deep && 32 * j0 + 3 * per_line <= s.ir) {
            __builtin_prefetch(&a[8 * j0]);
            __builtin_prefetch(&a[16 * j0]);
            __builtin_prefetch(&a[16 * j0 + per_line]);
            __builtin_prefetch(&a[32 * j0]);
            __builtin_prefetch(&a[32 * j0 + per_line]);
            __builtin_prefetch(&a[32 * j0 + 2 * per_line]);
            __builtin_prefetch(&a[32 * j0 + 3 * per_line]);
        }
        const int64_t j = j0 + (key_of(a[j0]) < key_of(a[j0 + 1]) ? 1 : 0);
        if (s.q < key_of(a[j])) {
            a[s.i] = a[j];
            s.i = j;
            ++s.level;
            return true;
        }
    } else if (j0 == s.ir && s.q < key_of(a[j0])) {
        a[s.i] = a[j0];
        s.i = j0;
    }
    a[s.i] = s.t;
    return false;
}

// Sifts t down from l in the heap a[l..ir], level by level.
template <typename Slot, typename KeyOf>
inline void sift(Slot* a, int64_t l, int64_t ir, Slot t, KeyOf key_of, bool deep) {
    sift_in_air<Slot, key_type<Slot, KeyOf>> s{l, ir, 0, key_of(t), t};
    while (sift_one_level(a, s, key_of, deep)) {
    }
}

// The extraction of heap_sort_slots from the heap a[1..ir] on: the largest slot left goes
// to the end, and the one it displaces sifts down from the top.
template <typename Slot, typename KeyOf>
void extract_one_by_one(Slot* a, int64_t ir, KeyOf key_of, bool deep) {
    for (; ir > 1;) {
        const Slot t = a[ir];
        a[ir] = a[1];
        if (--ir == 1) {
            a[1] = t;
            return;
        }
        sift(a, 1, ir, t, key_of, deep);
    }
}

// Heaps below this many slots finish one sift at a time.
constexpr int64_t least_paired_heap = 64;
// Tables up to this size take two sifts at a time.
constexpr size_t most_paired_bytes = size_t{4} << 20;

// The extraction of heap_sort_slots over a[1..n], a heap, two sifts at a time. A sift
// waits on the load of the children it compares at every level, and a second sift down
// the heap behind it fills that wait. The later one starts only when the earlier one has left the top two levels and can no
// longer reach the slot the later one takes from the end, and it steps down a level only
// while the earlier one is at least two levels below it: it then reads only slots the
// earlier one has finished with and writes only slots the earlier one will not read
// again, so every slot sees the reads and writes of the one-by-one extraction and the
// order comes out the same. Only for tables that the deeper caches hold: beyond them
// both sifts wait on the same misses.
template <typename Slot, typename KeyOf>
void extract_in_pairs(Slot* a, int64_t n, KeyOf key_of) {
    using in_air = sift_in_air<Slot, key_type<Slot, KeyOf>>;
    in_air lead, trail;
    bool leading = false, trailing = false;
    int64_t ir = n;
    for (;;) {
        if (!trailing && ir - 1 >= least_paired_heap) {
            const int ir_level = heap_level(ir);
            const bool clear = !leading || (lead.level >= 2 && !(lead.level <= ir_level &&
                                                                 (ir >> (ir_level - lead.level)) == lead.i));
            if (clear) {
                const Slot t = a[ir];
                a[ir] = a[1];
                --ir;
                (leading ? trail : lead) = in_air{1, ir, 0, key_of(t), t};
                (leading ? trailing : leading) = true;
            }
        }
        if (!leading) break;
        if (!sift_one_level(a, lead, key_of, false)) {
            leading = trailing;
            trailing = false;
            if (leading) lead = trail;
            continue;
        }
        if (trailing && trail.level + 2 <= lead.level && !sift_one_level(a, trail, key_of, false)) trailing = false;
    }
    extract_one_by_one(a, ir, key_of, false);
}

// Depth of the subtrees that the heap is first built in side by side: 16 of them. A
// sift touches only the subtree of its node, and each subtree's nodes are sifted in the
// order the one-by-one build takes them, so the heap comes out the same.
constexpr int split_depth = 4;
// Fewest slots for which the subtrees are built over the threads.
constexpr int64_t split_least = int64_t(1) << 16;

// The heap sort of a 1-based table of n slots, ordered by key_of(slot). Every layout
// below runs exactly these steps, so equal keys end in the same order.
template <typename Slot, typename KeyOf>
void heap_sort_slots(int64_t n, Slot* a, KeyOf key_of) {
    const bool deep = static_cast<size_t>(n) * sizeof(Slot) > (size_t{1} << 20);
    int64_t l = n / 2 + 1;
    if (n >= split_least) {
        // The subtrees under the nodes of depth split_depth, each from its deepest level
        // of inner nodes up to its root; then the nodes above them as usual.
        const int64_t first_root = int64_t(1) << split_depth;
        parallel_ranges(first_root, 1, [&](int64_t from, int64_t end) {
            for (int64_t root = first_root + from; root < first_root + end; ++root) {
                int64_t level_first = root, width = 1;
                while (2 * level_first <= n / 2) {
                    level_first *= 2;
                    width *= 2;
                }
                for (; level_first >= root; level_first /= 2, width /= 2) {
                    const int64_t last = std::min(level_first + width - 1, n / 2);
                    for (int64_t node = last; node >= level_first; --node) sift(a, node, n, a[node], key_of, deep);
                }
            }
        });
        l = first_root;
    }
    while (l > 1) {
        --l;
        sift(a, l, n, a[l], key_of, deep);
    }
    if (static_cast<size_t>(n) * sizeof(Slot) <= most_paired_bytes)
        extract_in_pairs(a, n, key_of);
    else
        extract_one_by_one(a, n, key_of, deep);
}

struct keyed_index {
    float key;
    int32_t index;
};

// A NaN-free key as an unsigned integer in the same order, equal keys equal: the child
// comparison then takes an integer compare and a carry, not a float compare and a flag,
// on the chain of dependent loads that a sift is.
struct ranked_index {
    uint32_t rank;
    int32_t index;
};

// A child pair (2j, 2j + 1) of the table shares one cache line.
constexpr std::align_val_t table_alignment{64};

struct aligned_table_deleter {
    void operator()(void* p) const { ::operator delete[](p, table_alignment); }
};

static_assert(sizeof(keyed_index) == sizeof(ranked_index) && alignof(keyed_index) == alignof(ranked_index));

// Fills slots[1..n] with the keys' ranks and indexes; false, the table unfinished, if a
// key is NaN (NaN compares false with every key, which no rank can do).
bool fill_ranked(int32_t n, const float* key, ranked_index* slots) {
    std::atomic<bool> nan{false};
    parallel_ranges(n, 65536, [&](int64_t from, int64_t end) {
        bool seen = false;
        for (int64_t j = from + 1; j <= end; ++j) {
            seen |= std::isnan(key[j]);
            slots[j] = {key_rank(key[j]), int32_t(j)};
        }
        if (seen) nan.store(true, std::memory_order_relaxed);
    });
    return !nan.load();
}

template <typename Slot>
void copy_out_indexes(int32_t n, const Slot* slots, int32_t* order) {
    parallel_ranges(n, 65536, [&](int64_t from, int64_t end) {
        for (int64_t j = from + 1; j <= end; ++j) order[j] = slots[j].index;
    });
}

}  // namespace

// Adding +0 makes -0 into +0; a negative key has all its bits turned, a positive one
// only its sign bit.
uint32_t key_rank(float key) {
    const uint32_t bits = std::bit_cast<uint32_t>(key + 0.0f);
    return bits ^ (static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) | 0x80000000u);
}

void index_sort(int32_t n, const float* key, int32_t* order) {
    if (n <= 0) return;
    if (n == 1) {
        order[1] = 1;
        return;
    }
    // Sorting the keys along with their indexes saves a dependent load per comparison;
    // without room for that copy the table of indexes is sorted in place.
    const size_t bytes = (static_cast<size_t>(n) + 1) * sizeof(keyed_index);
    std::unique_ptr<void, aligned_table_deleter> table(::operator new[](bytes, table_alignment, std::nothrow));
    if (!table) {
        for (int32_t j = 1; j <= n; ++j) order[j] = j;
        heap_sort_slots(n, order, [key](int32_t t) { return key[t]; });
        return;
    }
    // Ranks compare as the keys do, so both tables take the same steps.
    auto* ranked = static_cast<ranked_index*>(table.get());
    if (fill_ranked(n, key, ranked)) {
        heap_sort_slots(n, ranked, [](const ranked_index& t) { return t.rank; });
        copy_out_indexes(n, ranked, order);
        return;
    }
    auto* keyed = static_cast<keyed_index*>(table.get());
    parallel_ranges(n, 65536, [&](int64_t from, int64_t end) {
        for (int64_t j = from + 1; j <= end; ++j) keyed[j] = {key[j], int32_t(j)};
    });
    heap_sort_slots(n, keyed, [](const keyed_index& t) { return t.key; });
    copy_out_indexes(n, keyed, order);
}

// ---- Reprojection ---------------------------------------------------------------------

void reproject_model(model& m, reprojection mode) {
    const bool quiet = mode == reprojection::quiet;
    const busy_scope busy(quiet ? busy_feedback::quiet : busy_feedback::shown);
    body& b = first_body(m);
    if (m.xf_bits & translate_pending) {
        translate_body(b);
        m.xf_bits &= ~translate_pending;
    }
    if (m.xf_bits & rotate_pending) {
        rotate_body(b);
        m.xf_bits &= ~rotate_pending;
    }
    if (m.xf_bits & scale_pending) {
        scale_body(b);
        m.xf_bits &= ~scale_pending;
    }
    body_proj& p = first_proj(m);
    project_body(eye, b, p);
    if (!quiet) {
        compute_wire_box(m);
        project_wire_box(m);
    }
    setup_image_grid(p);
}
