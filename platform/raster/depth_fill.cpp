// Sections: one triangle, row by row; lists of triangles, in bands of rows; meshes,
// the reach of their corners; batches of a mesh's small triangles; a mesh's cells; a
// band's cells, a row at a time; lines.
#include "platform/raster/depth_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/depth_line_clip.h"
#include "platform/parallel_loops.h"
#include "platform/raster/smooth_line.h"

namespace {

// Rows per band at least: a band of fewer rows costs more in triangle tests than its
// thread gains.
constexpr int64_t smallest_band = 16;

// A line up to this share of its distance behind the surface at a pixel still shows: the
// surface and the line sample the same point at slightly different places.
constexpr float line_depth_margin = 0.004f;

bool finite_corner(const shaded_vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.r) && std::isfinite(v.g) &&
           std::isfinite(v.b) && v.w > 0.0f && std::isfinite(v.w) && std::fabs(v.x) < 1.0e8f &&
           std::fabs(v.y) < 1.0e8f;
}

uint32_t channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint32_t(v + 0.5f);
}

// A quantity across the triangle's plane in device space: value at (x, y) =
// at0 + dx * (x - x0) + dy * (y - y0).
struct plane {
    float at0 = 0, dx = 0, dy = 0;
};

// Where an edge from a to b (a the lower end) meets the row centre line yc. Shared
// edges are always taken from the same end, so neighbouring triangles meet exactly.
inline float edge_x(const shaded_vertex& a, const shaded_vertex& b, float yc) {
    return a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Without branches: which of two corners comes first is a coin toss in a fine mesh.
inline bool lower(const shaded_vertex& a, const shaded_vertex& b) { return (a.y < b.y) | ((a.y == b.y) & (a.x < b.x)); }

inline void put_lower_first(const shaded_vertex*& u, const shaded_vertex*& v) {
    const bool swap = lower(*v, *u);
    const shaded_vertex* first = swap ? v : u;
    const shaded_vertex* second = swap ? u : v;
    u = first;
    v = second;
}

// int64_t(std::ceil(v)) for finite |v| < 2^62.
inline int64_t ceil_int(float v) {
    const int64_t t = int64_t(v);
    return t + int64_t(float(t) < v);
}

// w and the colour times w at a pixel, or their steps from one pixel to the next.
struct span_values {
    float w, r, g, b;
};

uint32_t pixel_of(float w, float r, float g, float b) {
    const float inv = 1.0f / w;
    return 0xFF000000u | channel(r * inv) << 16 | channel(g * inv) << 8 | channel(b * inv);
}

// Pixels [x0, x1) of a row of a triangle, the values at x0 given, each next pixel's a
// step on.
inline void fill_span(uint32_t* pixels, float* depth, int64_t x0, int64_t x1, span_values v, span_values step) {
    for (int64_t x = x0; x < x1; ++x) {
        if (!depth || v.w > depth[x]) {
            if (depth) depth[x] = v.w;
            pixels[x] = pixel_of(v.w, v.r, v.g, v.b);
        }
        v.w += step.w;
        v.r += step.r;
        v.g += step.g;
        v.b += step.b;
    }
}

// One triangle over the clip rows [first, last), those whose sample line y + sample_y
// lies in [lowest y, highest y) within the band, its sample columns known to meet the
// clip; its corners must be usable (finite_corner).
void fill_triangle_rows(const depth_target& t, const shaded_vertex& p, const shaded_vertex& q,
                        const shaded_vertex& r, int64_t first, int64_t last) {
    const shaded_vertex* v[3] = {&p, &q, &r};
    put_lower_first(v[0], v[1]);
    put_lower_first(v[1], v[2]);
    put_lower_first(v[0], v[1]);
    const shaded_vertex &a = *v[0], &b = *v[1], &c = *v[2];
    float inv_area = 0;
    auto make_plane = [&](float qa, float qb, float qc) {
        plane p;
        p.at0 = qa;
        p.dx = ((qb - qa) * (c.y - a.y) - (qc - qa) * (b.y - a.y)) * inv_area;
        p.dy = ((qc - qa) * (b.x - a.x) - (qb - qa) * (c.x - a.x)) * inv_area;
        return p;
    };
    // Colour over w and w are affine in device space; their quotient is the colour
    // correctly interpolated under perspective. The planes are set up at the first row
    // that takes a pixel: many small triangles whose bounds hold a centre take none.
    plane pw, pr, pg, pb;
    bool planes_set = false;
    for (int64_t y = first; y < last; ++y) {
        const float yc = float(y) + t.sample_y;
        const float xl = edge_x(a, c, yc);
        const float xs = yc < b.y ? edge_x(a, b, yc) : edge_x(b, c, yc);
        const float left = std::min(xl, xs), right = std::max(xl, xs);
        const int64_t x0 = std::max<int64_t>(t.clip.x0, ceil_int(left - t.sample_x));
        const int64_t x1 = std::min<int64_t>(t.clip.x1, ceil_int(right - t.sample_x));
        if (x0 >= x1) continue;
        if (!planes_set) {
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (area == 0.0f || !std::isfinite(area)) return;
            inv_area = 1.0f / area;
            pw = make_plane(a.w, b.w, c.w);
            pr = make_plane(a.r * a.w, b.r * b.w, c.r * c.w);
            pg = make_plane(a.g * a.w, b.g * b.w, c.g * c.w);
            pb = make_plane(a.b * a.w, b.b * b.w, c.b * c.w);
            planes_set = true;
        }
        const ptrdiff_t row = ptrdiff_t(t.height - 1 - y) * t.width;
        const float ox = float(x0) + t.sample_x - a.x, oy = yc - a.y;
        const span_values at{pw.at0 + pw.dx * ox + pw.dy * oy, pr.at0 + pr.dx * ox + pr.dy * oy,
                             pg.at0 + pg.dx * ox + pg.dy * oy, pb.at0 + pb.dx * ox + pb.dy * oy};
        fill_span(t.pixels + row, t.depth ? t.depth + row : nullptr, x0, x1, at, {pw.dx, pr.dx, pg.dx, pb.dx});
    }
}

// One triangle over the rows [row0, row1) of the clip; its corners must be usable
// (finite_corner).
void fill_triangle(const depth_target& t, const shaded_vertex& p, const shaded_vertex& q, const shaded_vertex& r,
                   int64_t row0, int64_t row1) {
    // Rows whose sample line y + sample_y lies in [lowest y, highest y), and columns
    // likewise: most triangles of a fine mesh cover no sample point at all, and leave
    // before any more work.
    const float y_low = std::min({p.y, q.y, r.y}), y_high = std::max({p.y, q.y, r.y});
    const int64_t first = std::max<int64_t>(row0, ceil_int(y_low - t.sample_y));
    const int64_t last = std::min<int64_t>(row1, ceil_int(y_high - t.sample_y));
    if (first >= last) return;
    const float x_low = std::min({p.x, q.x, r.x}), x_high = std::max({p.x, q.x, r.x});
    if (std::max<int64_t>(t.clip.x0, ceil_int(x_low - t.sample_x)) >=
        std::min<int64_t>(t.clip.x1, ceil_int(x_high - t.sample_x)))
        return;
    fill_triangle_rows(t, p, q, r, first, last);
}

// Whether a triangle may cover a sample point of the clip within rows [row0, row1):
// its bounds take a sample row and a sample column there and its corners are usable.
// Float rounding keeps this cheap for the many cells of a fine mesh that cover none;
// a NaN bound fails the tests.
bool may_cover(const depth_target& t, const shaded_vertex* v, int64_t row0, int64_t row1) {
    const float y_low = std::min({v[0].y, v[1].y, v[2].y}), y_high = std::max({v[0].y, v[1].y, v[2].y});
    const float first_row = std::max(float(row0), std::ceil(y_low - t.sample_y));
    const float last_row = std::min(float(row1), std::ceil(y_high - t.sample_y));
    if (!(first_row < last_row)) return false;
    const float x_low = std::min({v[0].x, v[1].x, v[2].x}), x_high = std::max({v[0].x, v[1].x, v[2].x});
    const float first_col = std::max(float(t.clip.x0), std::ceil(x_low - t.sample_x));
    const float last_col = std::min(float(t.clip.x1), std::ceil(x_high - t.sample_x));
    if (!(first_col < last_col)) return false;
    return finite_corner(v[0]) && finite_corner(v[1]) && finite_corner(v[2]);
}

// The clip rows [first, last) whose sample lines lie within a triangle's bounds, for a
// triangle that may_cover passes.
struct clip_rows {
    int64_t first, last;
};
clip_rows clip_rows_of(const depth_target& t, const shaded_vertex* v) {
    const float y_low = std::min({v[0].y, v[1].y, v[2].y}), y_high = std::max({v[0].y, v[1].y, v[2].y});
    return {std::max<int64_t>(t.clip.y0, int64_t(std::ceil(y_low - t.sample_y))),
            std::min<int64_t>(t.clip.y1, int64_t(std::ceil(y_high - t.sample_y)))};
}

void fill_band(const depth_target& t, size_t count, const shaded_vertex* corners, int64_t row0, int64_t row1) {
    for (size_t k = 0; k < count; ++k) {
        const shaded_vertex* v = corners + 3 * k;
        if (may_cover(t, v, row0, row1)) fill_triangle(t, v[0], v[1], v[2], row0, row1);
    }
}

// The bands of rows of one fill: band b holds the clip's rows [row0(b), row0(b + 1)).
struct row_bands {
    int64_t y0 = 0, rows = 0, count = 1;
    int64_t row0(int64_t b) const { return y0 + rows * b / count; }
    // The band that holds row y of the clip.
    int64_t of(int64_t y) const { return ((y - y0 + 1) * count - 1) / rows; }
};

// The triangles are shared out once to the bands whose rows they cover, a slice of the
// list per thread; each band then draws its triangles slice by slice, in the order
// given, so that it meets them as a walk through the whole list would.
void fill_binned(const depth_target& t, size_t count, const shaded_vertex* corners, const row_bands& bands) {
    const int64_t slices = std::min<int64_t>(bands.count, int64_t((count + 4095) / 4096));
    std::vector<std::vector<uint32_t>> bins(size_t(slices * bands.count));
    parallel_ranges(slices, 1, [&](int64_t first, int64_t last) {
        for (int64_t slice = first; slice < last; ++slice) {
            const size_t from = count * size_t(slice) / size_t(slices);
            const size_t to = count * size_t(slice + 1) / size_t(slices);
            std::vector<uint32_t>* own = &bins[size_t(slice * bands.count)];
            for (size_t k = from; k < to; ++k) {
                const shaded_vertex* v = corners + 3 * k;
                if (!may_cover(t, v, t.clip.y0, t.clip.y1)) continue;
                const clip_rows rows = clip_rows_of(t, v);
                for (int64_t b = bands.of(rows.first), b1 = bands.of(rows.last - 1); b <= b1; ++b)
                    own[b].push_back(uint32_t(k));
            }
        }
    });
    parallel_ranges(bands.count, 1, [&](int64_t first, int64_t last) {
        for (int64_t band = first; band < last; ++band) {
            const int64_t row0 = bands.row0(band), row1 = bands.row0(band + 1);
            for (int64_t slice = 0; slice < slices; ++slice)
                for (uint32_t k : bins[size_t(slice * bands.count + band)])
                    fill_triangle(t, corners[3 * size_t(k)], corners[3 * size_t(k) + 1], corners[3 * size_t(k) + 2], row0,
                                  row1);
        }
    });
}

// ---- Meshes ---------------------------------------------------------------------------

// What a mesh corner says of the cells around it: the first sample row and column at
// or above its position, ceil(y - sample_y) and ceil(x - sample_x), and whether it is
// usable as it is (finite_corner). A corner whose position is not finite or too far out
// says nothing of its cells' bounds (`known` clear), and they are tested triangle by
// triangle. The ceiling of the least of four positions is the least of their ceilings,
// so a cell's bounds come from its corners' without rounding anew.
struct corner_reach {
    int32_t row = 0, col = 0;
    uint8_t known = 0, usable = 0;
};

// Positions within this range are finite (a NaN fails the test) and their ceilings fit
// an int32_t.
constexpr float far = 1.0e8f;

void reach_of_corners(const depth_target& t, const shaded_vertex* at, int64_t first, int64_t last,
                      corner_reach* out) {
    for (int64_t k = first; k < last; ++k) {
        const shaded_vertex& v = at[k];
        corner_reach& r = out[k];
        r.known = std::fabs(v.x) < far && std::fabs(v.y) < far;
        r.usable = r.known && finite_corner(v);
        r.row = r.known ? int32_t(ceil_int(v.y - t.sample_y)) : 0;
        r.col = r.known ? int32_t(ceil_int(v.x - t.sample_x)) : 0;
    }
}

// Storage for the reach of a mesh's corners, kept from one fill to the next, so that a
// mesh redrawn writes over it rather than faulting it in afresh. A fill takes it for its
// time (a fill at the same time, from another thread or nested in a parallel loop, makes
// its own) and gives it back.
class reach_storage {
public:
    std::vector<corner_reach> take() {
        std::lock_guard<std::mutex> hold(lock_);
        return std::move(kept_);
    }
    void give_back(std::vector<corner_reach>&& v) {
        std::lock_guard<std::mutex> hold(lock_);
        if (v.capacity() > kept_.capacity()) kept_ = std::move(v);
    }

private:
    std::mutex lock_;
    std::vector<corner_reach> kept_;
};

reach_storage kept_reach;

// The reach of every corner of the mesh into `reach`.
void reach_of_mesh(const depth_target& t, const shaded_mesh& m, std::vector<corner_reach>& reach) {
    const int64_t corners = int64_t(m.rows) * int64_t(m.columns);
    if (reach.size() < size_t(corners)) reach.resize(size_t(corners));
    corner_reach* out = reach.data();
    parallel_ranges(corners, 16384, [&](int64_t first, int64_t last) { reach_of_corners(t, m.corners, first, last, out); });
}

// The reach of the corners [from, from + count) of a mesh, element k - from for corner k:
// the whole mesh's, or the two rows of corners of the cells a band is at.
struct reach_rows {
    const corner_reach* at = nullptr;
    size_t from = 0;
    const corner_reach& operator[](size_t k) const { return at[k - from]; }
};

// ---- Batches of small triangles ----------------------------------------------------------

// The triangles of a fine mesh cover a pixel or two each, and their set-up costs more
// than their pixels. They are drawn a batch at a time: the corners of each are laid
// out by quantity, the set-up and the rows of all of them worked out at once, each
// with the float operations fill_triangle_rows does in the same order, so that each
// pixel takes the same bits; the pixels are then written triangle by triangle in the
// order the triangles came, which is all the depth test depends on.
constexpr int batch_lanes = 8;
// Lanes worked out in one vector: those of the base instruction set, or twice as many
// where the processor has AVX2 (avx2_lanes).
constexpr int base_lanes = 4;
// Rows a triangle may span to be worked out with the batch; a taller one is drawn by
// fill_triangle_rows in its turn.
constexpr int batch_rows = 8;
// One bit per row of each lane.
typedef uint64_t batch_bits;

// The vector helpers below are written once for any number of lanes and inlined into
// the function that works out a batch, so that they take that function's instruction
// set.
#define LANES_INLINE inline __attribute__((always_inline))

// N lanes of floats, of 32-bit integers (also the type of a comparison's lanes) and of
// bytes.
template <int N>
struct lanes {
    typedef float f __attribute__((vector_size(4 * N)));
    typedef int32_t i __attribute__((vector_size(4 * N)));
    typedef uint8_t bytes __attribute__((vector_size(N)));
};

// a where mask is set, b elsewhere.
template <typename V, typename M>
LANES_INLINE V pick(M mask, V a, V b) {
    return V((mask & M(a)) | (~mask & M(b)));
}

// int32_t(std::ceil(v)) per lane, for |v| < 2^31.
template <typename F>
LANES_INLINE auto ceil_lanes(F v) {
    using I = decltype(v < v);
    const I t = __builtin_convertvector(v, I);
    return t - (__builtin_convertvector(t, F) < v);
}

// A corner standing in the lanes of a batch that holds no triangle.
const shaded_vertex no_corner{};

struct triangle_batch {
    // Corner e of the triangle in lane l: corner[e][l], its w times share[l].
    const shaded_vertex* corner[3][batch_lanes];
    alignas(32) float share[batch_lanes] = {};
    // The clip rows [first, last) of each triangle; `rows` the number of them in the
    // lanes worked out together, 0 in the others.
    alignas(32) int32_t first[batch_lanes] = {}, last[batch_lanes] = {}, rows[batch_lanes] = {};
    int count = 0;
    int most_rows[batch_lanes / base_lanes] = {};  // of each base vector's lanes worked out together
    uint32_t tall = 0;  // lanes drawn by fill_triangle_rows

    triangle_batch() {
        for (auto& lanes : corner)
            for (const shaded_vertex*& c : lanes) c = &no_corner;
    }
    // Adds a triangle over the clip rows [from, to), its corners' w times `w_share`;
    // the batch must have room, and the corners stay where they are until it is drawn.
    void add(const shaded_vertex& p, const shaded_vertex& q, const shaded_vertex& s, float w_share, int64_t from,
             int64_t to) {
        const int l = count++;
        corner[0][l] = &p;
        corner[1][l] = &q;
        corner[2][l] = &s;
        share[l] = w_share;
        first[l] = int32_t(from);
        last[l] = int32_t(to);
        rows[l] = int32_t(to - from);
        if (to - from > batch_rows) {
            tall |= 1u << l;
            rows[l] = 0;
        } else {
            int& most = most_rows[l / base_lanes];
            most = std::max(most, int(to - from));
        }
    }
    // The most rows of any of the N lanes from `base` worked out together.
    template <int N>
    int most_rows_of(int base) const {
        int most = 0;
        for (int g = base / base_lanes; g < (base + N) / base_lanes; ++g) most = std::max(most, most_rows[g]);
        return most;
    }
    shaded_vertex corner_of(int e, int l) const {
        shaded_vertex v = *corner[e][l];
        v.w *= share[l];
        return v;
    }
};

template <typename V, typename Q>
LANES_INLINE V lanes_of(const Q* q) {
    V v;
    std::memcpy(&v, q, sizeof v);
    return v;
}

// One corner of every lane.
template <int N>
struct corner_lanes {
    typename lanes<N>::f x, y, w, r, g, b;
};

// The corners at `at` laid out by quantity, w times `share`.
template <int N>
LANES_INLINE corner_lanes<N> gather_corners(const shaded_vertex* const* at, typename lanes<N>::f share) {
    static_assert(sizeof(shaded_vertex) == 6 * sizeof(float));
    corner_lanes<N> c;
#if defined(__SSE2__)
    if constexpr (N == 4) {
        // x, y, w and r of each corner in one load, g and b in another, turned about.
        __m128 xywr[4], gb[4];
        for (int l = 0; l < 4; ++l) {
            xywr[l] = _mm_loadu_ps(&at[l]->x);
            gb[l] = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&at[l]->g)));
        }
        _MM_TRANSPOSE4_PS(xywr[0], xywr[1], xywr[2], xywr[3]);
        const __m128 low = _mm_unpacklo_ps(gb[0], gb[1]), high = _mm_unpacklo_ps(gb[2], gb[3]);
        c.x = xywr[0];
        c.y = xywr[1];
        c.w = xywr[2];
        c.r = xywr[3];
        c.g = _mm_movelh_ps(low, high);
        c.b = _mm_movehl_ps(high, low);
        c.w *= share;
        return c;
    }
#endif
    if constexpr (N == 8) {
        // x, y, w, r and w, r, g, b of each corner in two loads, corners l and l + 4
        // side by side in the two halves of a vector, turned about within the halves.
        typedef typename lanes<4>::f f4;
        typedef typename lanes<8>::f f8;
        f8 p[4], q[4];
        for (int l = 0; l < 4; ++l) {
            p[l] = __builtin_shufflevector(lanes_of<f4>(&at[l]->x), lanes_of<f4>(&at[l + 4]->x), 0, 1, 2, 3, 4, 5,
                                           6, 7);
            q[l] = __builtin_shufflevector(lanes_of<f4>(&at[l]->w), lanes_of<f4>(&at[l + 4]->w), 0, 1, 2, 3, 4, 5,
                                           6, 7);
        }
        const f8 xy01 = __builtin_shufflevector(p[0], p[1], 0, 8, 1, 9, 4, 12, 5, 13);
        const f8 xy23 = __builtin_shufflevector(p[2], p[3], 0, 8, 1, 9, 4, 12, 5, 13);
        const f8 wr01 = __builtin_shufflevector(p[0], p[1], 2, 10, 3, 11, 6, 14, 7, 15);
        const f8 wr23 = __builtin_shufflevector(p[2], p[3], 2, 10, 3, 11, 6, 14, 7, 15);
        const f8 gb01 = __builtin_shufflevector(q[0], q[1], 2, 10, 3, 11, 6, 14, 7, 15);
        const f8 gb23 = __builtin_shufflevector(q[2], q[3], 2, 10, 3, 11, 6, 14, 7, 15);
        c.x = __builtin_shufflevector(xy01, xy23, 0, 1, 8, 9, 4, 5, 12, 13);
        c.y = __builtin_shufflevector(xy01, xy23, 2, 3, 10, 11, 6, 7, 14, 15);
        c.w = __builtin_shufflevector(wr01, wr23, 0, 1, 8, 9, 4, 5, 12, 13);
        c.r = __builtin_shufflevector(wr01, wr23, 2, 3, 10, 11, 6, 7, 14, 15);
        c.g = __builtin_shufflevector(gb01, gb23, 0, 1, 8, 9, 4, 5, 12, 13);
        c.b = __builtin_shufflevector(gb01, gb23, 2, 3, 10, 11, 6, 7, 14, 15);
    } else {
        for (int l = 0; l < N; ++l) {
            const shaded_vertex& v = *at[l];
            c.x[l] = v.x;
            c.y[l] = v.y;
            c.w[l] = v.w;
            c.r[l] = v.r;
            c.g[l] = v.g;
            c.b[l] = v.b;
        }
    }
    c.w *= share;
    return c;
}

// u and v swapped in the lanes where v comes before u, as put_lower_first orders them.
template <int N>
LANES_INLINE void put_lower_first(corner_lanes<N>& u, corner_lanes<N>& v) {
    const typename lanes<N>::i swap = (v.y < u.y) | ((v.y == u.y) & (v.x < u.x));
    for (typename lanes<N>::f corner_lanes<N>::*q :
         {&corner_lanes<N>::x, &corner_lanes<N>::y, &corner_lanes<N>::w, &corner_lanes<N>::r, &corner_lanes<N>::g,
          &corner_lanes<N>::b}) {
        const typename lanes<N>::f first = pick(swap, v.*q, u.*q), second = pick(swap, u.*q, v.*q);
        u.*q = first;
        v.*q = second;
    }
}

// The rows of the batch worked out: for row k of lane l, slot [k][l], its first and
// last pixel, the values at the first pixel and that pixel's colour.
struct batch_rows_out {
    alignas(32) int32_t x0[batch_rows][batch_lanes], x1[batch_rows][batch_lanes];
    alignas(32) float w[batch_rows][batch_lanes], r[batch_rows][batch_lanes], g[batch_rows][batch_lanes],
        b[batch_rows][batch_lanes];
    alignas(32) uint32_t colour[batch_rows][batch_lanes];
    alignas(32) float dw[batch_lanes], dr[batch_lanes], dg[batch_lanes], db[batch_lanes];
};

// Positions within this range have ceilings that fit an int32_t; a lane whose rows
// meet a position beyond it, or not finite, is drawn by fill_triangle_rows.
constexpr float tame = 1.0e9f;

template <typename F>
LANES_INLINE auto channel_lanes(F v) {
    using I = decltype(v < v);
    const I rounded = __builtin_convertvector(v + 0.5f, I);
    return pick(v > 0.0f, pick(v >= 255.0f, I{} + 255, rounded), I{});
}

// Works out the rows of the lanes [base, base + N) of the batch into `out`; returns the
// rows that take pixels, bit l * batch_rows + k for row k of lane l, and adds to `tall`
// the lanes that must be drawn one by one.
template <int N>
LANES_INLINE batch_bits work_out_lanes(const depth_target& t, triangle_batch& tb, int base, batch_rows_out& out) {
    typedef typename lanes<N>::f lanes_f;
    typedef typename lanes<N>::i lanes_i;
    corner_lanes<N> a, b, c;
    corner_lanes<N>* v[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) *v[e] = gather_corners<N>(tb.corner[e] + base, lanes_of<lanes_f>(tb.share + base));
    put_lower_first(a, b);
    put_lower_first(b, c);
    put_lower_first(a, b);
    const lanes_f area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    const lanes_i flat = (area == 0.0f) | ~((area - area) == 0.0f);
    const lanes_f inv_area = 1.0f / area;
    auto plane_dx = [&](lanes_f qa, lanes_f qb, lanes_f qc) __attribute__((always_inline)) {
        return ((qb - qa) * (c.y - a.y) - (qc - qa) * (b.y - a.y)) * inv_area;
    };
    auto plane_dy = [&](lanes_f qa, lanes_f qb, lanes_f qc) __attribute__((always_inline)) {
        return ((qc - qa) * (b.x - a.x) - (qb - qa) * (c.x - a.x)) * inv_area;
    };
    const lanes_f ar = a.r * a.w, br = b.r * b.w, cr = c.r * c.w;
    const lanes_f ag = a.g * a.w, bg = b.g * b.w, cg = c.g * c.w;
    const lanes_f ab = a.b * a.w, bb = b.b * b.w, cb = c.b * c.w;
    const lanes_f dw = plane_dx(a.w, b.w, c.w), dr = plane_dx(ar, br, cr), dg = plane_dx(ag, bg, cg),
                  db = plane_dx(ab, bb, cb);
    const lanes_f ew = plane_dy(a.w, b.w, c.w), er = plane_dy(ar, br, cr), eg = plane_dy(ag, bg, cg),
                  eb = plane_dy(ab, bb, cb);
    std::memcpy(out.dw + base, &dw, sizeof dw);
    std::memcpy(out.dr + base, &dr, sizeof dr);
    std::memcpy(out.dg + base, &dg, sizeof dg);
    std::memcpy(out.db + base, &db, sizeof db);
    const lanes_i first = lanes_of<lanes_i>(tb.first + base), rows = lanes_of<lanes_i>(tb.rows + base);
    const lanes_i clip_x0 = lanes_i{} + int32_t(t.clip.x0), clip_x1 = lanes_i{} + int32_t(t.clip.x1);
    lanes_i wild{};
    batch_bits taken = 0;
    const int most_rows = tb.most_rows_of<N>(base);
    for (int k = 0; k < most_rows; ++k) {
        const lanes_i in_rows = lanes_i{} + k < rows;
        const lanes_f yc = __builtin_convertvector(first + k, lanes_f) + t.sample_y;
        const lanes_f xl = a.x + (yc - a.y) * (c.x - a.x) / (c.y - a.y);
        const lanes_i below_b = yc < b.y;
        const lanes_f ex = pick(below_b, a.x, b.x), ey = pick(below_b, a.y, b.y);
        const lanes_f fx = pick(below_b, b.x, c.x), fy = pick(below_b, b.y, c.y);
        const lanes_f xs = ex + (yc - ey) * (fx - ex) / (fy - ey);
        const lanes_f left = pick(xs < xl, xs, xl) - t.sample_x, right = pick(xl < xs, xs, xl) - t.sample_x;
        const lanes_i sane = (left < tame) & (left > -tame) & (right < tame) & (right > -tame);
        wild |= in_rows & ~sane;
        const lanes_i c0 = ceil_lanes(pick(sane, left, lanes_f{})), c1 = ceil_lanes(pick(sane, right, lanes_f{}));
        const lanes_i x0 = pick(c0 < clip_x0, clip_x0, c0), x1 = pick(clip_x1 < c1, clip_x1, c1);
        const lanes_i has = in_rows & sane & ~flat & (x0 < x1);
        const lanes_f ox = __builtin_convertvector(x0, lanes_f) + t.sample_x - a.x, oy = yc - a.y;
        const lanes_f w = a.w + dw * ox + ew * oy;
        const lanes_f r = ar + dr * ox + er * oy;
        const lanes_f g = ag + dg * ox + eg * oy;
        const lanes_f bl = ab + db * ox + eb * oy;
        const lanes_f inv = 1.0f / pick(has, w, lanes_f{} + 1.0f);
        const lanes_i colour = (lanes_i{} + int32_t(0xFF000000u)) | channel_lanes(r * inv) << 16 |
                               channel_lanes(g * inv) << 8 | channel_lanes(bl * inv);
        std::memcpy(out.x0[k] + base, &x0, sizeof x0);
        std::memcpy(out.x1[k] + base, &x1, sizeof x1);
        std::memcpy(out.w[k] + base, &w, sizeof w);
        std::memcpy(out.r[k] + base, &r, sizeof r);
        std::memcpy(out.g[k] + base, &g, sizeof g);
        std::memcpy(out.b[k] + base, &bl, sizeof bl);
        std::memcpy(out.colour[k] + base, &colour, sizeof colour);
        for (int l = 0; l < N; ++l) taken |= batch_bits(has[l] & 1) << ((base + l) * batch_rows + k);
    }
    for (int l = 0; l < N; ++l) {
        if (!wild[l]) continue;
        tb.tall |= 1u << (base + l);
        taken &= ~(((batch_bits(1) << batch_rows) - 1) << ((base + l) * batch_rows));
    }
    return taken;
}

// The rows of the whole batch worked out, four lanes at a time.
batch_bits work_out_base(const depth_target& t, triangle_batch& tb, batch_rows_out& out) {
    batch_bits taken = 0;
    for (int base = 0; base < tb.count; base += base_lanes)
        if (tb.most_rows[base / base_lanes] > 0) taken |= work_out_lanes<base_lanes>(t, tb, base, out);
    return taken;
}

#if defined(__x86_64__)
// The same, eight lanes at a time, for processors with AVX2 (and without FMA, whose
// fused operations would round differently).
__attribute__((target("avx2"))) batch_bits work_out_wide(const depth_target& t, triangle_batch& tb,
                                                         batch_rows_out& out) {
    static_assert(batch_lanes == 8);
    return tb.most_rows_of<8>(0) > 0 ? work_out_lanes<8>(t, tb, 0, out) : 0;
}

#endif

batch_bits work_out_batch(const depth_target& t, triangle_batch& tb, batch_rows_out& out) {
#if defined(__x86_64__)
    if (avx2_lanes(t.lanes)) return work_out_wide(t, tb, out);
#endif
    return work_out_base(t, tb, out);
}

// Draws the triangles of the batch in order and empties it.
void draw_batch(const depth_target& t, triangle_batch& tb) {
    for (int l = tb.count; l < batch_lanes; ++l) {
        tb.rows[l] = 0;
        for (auto& lanes : tb.corner) lanes[l] = &no_corner;
    }
    batch_rows_out out;
    batch_bits taken = work_out_batch(t, tb, out);
    // The tall lanes take their turn at their first slot.
    for (int l = 0; l < tb.count; ++l)
        if (tb.tall >> l & 1) taken |= batch_bits(1) << (l * batch_rows);
    while (taken) {
        const int bit = std::countr_zero(taken);
        taken &= taken - 1;
        const int l = bit / batch_rows, k = bit % batch_rows;
        if (tb.tall >> l & 1) {
            fill_triangle_rows(t, tb.corner_of(0, l), tb.corner_of(1, l), tb.corner_of(2, l), tb.first[l], tb.last[l]);
            continue;
        }
        const int64_t y = int64_t(tb.first[l]) + k;
        const ptrdiff_t row = ptrdiff_t(t.height - 1 - y) * t.width;
        uint32_t* pixels = t.pixels + row;
        float* depth = t.depth ? t.depth + row : nullptr;
        const int32_t x0 = out.x0[k][l], x1 = out.x1[k][l];
        const float w = out.w[k][l];
        if (!depth || w > depth[x0]) {
            if (depth) depth[x0] = w;
            pixels[x0] = out.colour[k][l];
        }
        if (x1 - x0 > 1)
            fill_span(pixels, depth, x0 + 1, x1,
                      {w + out.dw[l], out.r[k][l] + out.dr[l], out.g[k][l] + out.dg[l], out.b[k][l] + out.db[l]},
                      {out.dw[l], out.dr[l], out.dg[l], out.db[l]});
    }
    tb.count = 0;
    for (int& most : tb.most_rows) most = 0;
    tb.tall = 0;
}

// ---- A mesh's cells -------------------------------------------------------------------

// The two triangles of the cell whose corner 1 is element c1, over rows [row0, row1),
// as fill_band draws them listed; `usable` as cell_rows says. Usable corners are all
// known, and each triangle's bounds come from their reach as fill_triangle would work
// them out; their triangles join `batch`. Any other cell's are drawn at once, after
// what the batch holds.
void fill_mesh_cell(const depth_target& t, const shaded_mesh& m, reach_rows reach, size_t c1,
                    uint8_t flags, bool usable, int64_t row0, int64_t row1, triangle_batch& batch) {
    if (usable) {
        const size_t c2 = c1 + size_t(m.columns), c3 = c2 + 1, c4 = c1 + 1;
        const bool along_24 = flags & mesh_cell_diagonal_24;
        const size_t corners[2][3] = {{c1, c2, along_24 ? c4 : c3}, {along_24 ? c2 : c1, c3, c4}};
        for (int tri = 0; tri < 2; ++tri) {
            const corner_reach &a = reach[corners[tri][0]], &b = reach[corners[tri][1]], &c = reach[corners[tri][2]];
            const int64_t first = std::max<int64_t>(row0, std::min({a.row, b.row, c.row}));
            const int64_t last = std::min<int64_t>(row1, std::max({a.row, b.row, c.row}));
            if (first >= last) continue;
            const int64_t first_col = std::max<int64_t>(t.clip.x0, std::min({a.col, b.col, c.col}));
            if (first_col >= std::min<int64_t>(t.clip.x1, std::max({a.col, b.col, c.col}))) continue;
            const bool behind = flags & (tri == 0 ? mesh_cell_first_behind : mesh_cell_second_behind);
            const shaded_vertex* at = m.corners;
            batch.add(at[corners[tri][0]], at[corners[tri][1]], at[corners[tri][2]], behind ? m.behind_share : 1.0f,
                      first, last);
            if (batch.count == batch_lanes) draw_batch(t, batch);
        }
        return;
    }
    draw_batch(t, batch);
    shaded_vertex v[3];
    for (int tri = 0; tri < 2; ++tri) {
        mesh_triangle(m, c1, flags, tri, v);
        if (may_cover(t, v, t.clip.y0, t.clip.y1)) fill_triangle(t, v[0], v[1], v[2], row0, row1);
    }
}

// Calls f(c1) for every cell of the rows [i0, i1) of cells in order, c1 the element of
// its corner 1 and of its flags.
template <typename F>
void for_cells(const shaded_mesh& m, int64_t i0, int64_t i1, F&& f) {
    const size_t across = size_t(m.columns) - 1;
    for (int64_t i = i0; i < i1; ++i) {
        const size_t row = size_t(i) * size_t(m.columns);
        for (size_t j = 0; j < across; ++j) f(row + j);
    }
}

// Whether the cell whose corner 1 is element c1 may take a sample point of the clip,
// the clip rows it may reach, and whether its corners are usable as they are: from its
// corners' reach, or where they say nothing from its triangles'.
bool cell_rows(const depth_target& t, const shaded_mesh& m, reach_rows reach, size_t c1, int64_t& first,
               int64_t& last, bool& usable) {
    const uint8_t flags = m.cells[c1];
    if (!(flags & mesh_cell_drawn)) return false;
    const size_t c2 = c1 + size_t(m.columns);
    const corner_reach &a = reach[c1], &b = reach[c2], &c = reach[c2 + 1], &d = reach[c1 + 1];
    usable = a.usable & b.usable & c.usable & d.usable;
    if (a.known & b.known & c.known & d.known) {
        first = std::max<int64_t>(t.clip.y0, std::min({a.row, b.row, c.row, d.row}));
        last = std::min<int64_t>(t.clip.y1, std::max({a.row, b.row, c.row, d.row}));
        const int64_t first_col = std::max<int64_t>(t.clip.x0, std::min({a.col, b.col, c.col, d.col}));
        const int64_t last_col = std::min<int64_t>(t.clip.x1, std::max({a.col, b.col, c.col, d.col}));
        return (first < last) & (first_col < last_col);
    }
    bool any = false;
    shaded_vertex v[3];
    for (int tri = 0; tri < 2; ++tri) {
        mesh_triangle(m, c1, flags, tri, v);
        if (!may_cover(t, v, t.clip.y0, t.clip.y1)) continue;
        const clip_rows rows = clip_rows_of(t, v);
        first = any ? std::min(first, rows.first) : rows.first;
        last = any ? std::max(last, rows.last) : rows.last;
        any = true;
    }
    return any;
}

// ---- A band's cells, a row at a time ----------------------------------------------------

// The reach of a row of corners by quantity, as reach_of_corners works it out for the
// usable ones: their first sample row and column, and a mask set in the lanes of the
// usable corners. Room for a vector's lanes past the row's end, in which no corner is
// usable.
struct reach_lanes_row {
    std::vector<int32_t> row, col, usable;
    explicit reach_lanes_row(size_t corners) : row(corners), col(corners), usable(corners) {}
};

// Lanes where v is finite: v - v is NaN for an infinity and for a NaN.
template <typename F>
LANES_INLINE auto finite_lanes(F v) {
    return (v - v) == 0.0f;
}

template <typename V>
LANES_INLINE V min_lanes(V a, V b) {
    return pick(a < b, a, b);
}

template <typename V>
LANES_INLINE V max_lanes(V a, V b) {
    return pick(b < a, a, b);
}

// The reach of the `count` corners at `at` into `out`, N at a time.
template <int N>
LANES_INLINE void reach_of_row(const depth_target& t, const shaded_vertex* at, size_t count, reach_lanes_row& out) {
    typedef typename lanes<N>::f lanes_f;
    typedef typename lanes<N>::i lanes_i;
    shaded_vertex tail[N] = {};
    for (size_t k = 0; k < count; k += N) {
        const shaded_vertex* from = at + k;
        if (count - k < size_t(N)) {
            std::copy(from, at + count, tail);
            from = tail;
        }
        const shaded_vertex* corner[N];
        for (int l = 0; l < N; ++l) corner[l] = from + l;
        const corner_lanes<N> c = gather_corners<N>(corner, lanes_f{} + 1.0f);
        const lanes_i known = (c.x < far) & (c.x > -far) & (c.y < far) & (c.y > -far);
        const lanes_i usable =
            known & finite_lanes(c.r) & finite_lanes(c.g) & finite_lanes(c.b) & (c.w > 0.0f) & finite_lanes(c.w);
        const lanes_i row = ceil_lanes(pick(known, c.y - t.sample_y, lanes_f{}));
        const lanes_i col = ceil_lanes(pick(known, c.x - t.sample_x, lanes_f{}));
        std::memcpy(out.row.data() + k, &row, sizeof row);
        std::memcpy(out.col.data() + k, &col, sizeof col);
        std::memcpy(out.usable.data() + k, &usable, sizeof usable);
    }
}

// The cells of one row, in order, over the rows [row0, row1): corners 1 and 4 of each in
// the row of corners whose reach is `near`, 2 and 3 in `far_row`'s; `flags` the row's
// cell flags, with room for a vector's lanes past its end. A cell of usable corners
// gives the batch those of its triangles whose bounds hold a sample point, as
// fill_mesh_cell does; any other cell is drawn by fill_mesh_cell in its turn.
template <int N>
LANES_INLINE void fill_cell_row(const depth_target& t, const shaded_mesh& m, size_t row_start,
                                const reach_lanes_row& near, const reach_lanes_row& far_row, const uint8_t* flags,
                                int64_t row0, int64_t row1, triangle_batch& batch) {
    typedef typename lanes<N>::i lanes_i;
    typedef typename lanes<N>::bytes lane_bytes;
    static_assert(N <= 8);
    lanes_i lane{};
    for (int l = 0; l < N; ++l) lane[l] = l;
    const int32_t across = m.columns - 1;
    const lanes_i first_row = lanes_i{} + int32_t(row0), end_row = lanes_i{} + int32_t(row1);
    const lanes_i first_col = lanes_i{} + int32_t(t.clip.x0), end_col = lanes_i{} + int32_t(t.clip.x1);
    alignas(32) int32_t first[2][N], last[2][N];
    for (int32_t j = 0; j < across; j += N) {
        // Corners 1, 2, 3 and 4 of the cells j, j + 1 ...
        const lanes_i r1 = lanes_of<lanes_i>(near.row.data() + j), r4 = lanes_of<lanes_i>(near.row.data() + j + 1);
        const lanes_i r2 = lanes_of<lanes_i>(far_row.row.data() + j), r3 = lanes_of<lanes_i>(far_row.row.data() + j + 1);
        const lanes_i k1 = lanes_of<lanes_i>(near.col.data() + j), k4 = lanes_of<lanes_i>(near.col.data() + j + 1);
        const lanes_i k2 = lanes_of<lanes_i>(far_row.col.data() + j), k3 = lanes_of<lanes_i>(far_row.col.data() + j + 1);
        const lanes_i usable = lanes_of<lanes_i>(near.usable.data() + j) & lanes_of<lanes_i>(near.usable.data() + j + 1) &
                               lanes_of<lanes_i>(far_row.usable.data() + j) &
                               lanes_of<lanes_i>(far_row.usable.data() + j + 1);
        const lanes_i f = __builtin_convertvector(lanes_of<lane_bytes>(flags + j), lanes_i);
        const lanes_i drawn = ((f & mesh_cell_drawn) != 0) & (lane + j < across);
        const lanes_i along_24 = (f & mesh_cell_diagonal_24) != 0;
        // The first triangle is 1 2 3 or 1 2 4, the second 1 3 4 or 2 3 4.
        lanes_i take[2];
        for (int tri = 0; tri < 2; ++tri) {
            const lanes_i ra = tri == 0 ? r1 : pick(along_24, r2, r1), rb = tri == 0 ? r2 : r3;
            const lanes_i rc = tri == 0 ? pick(along_24, r4, r3) : r4;
            const lanes_i ka = tri == 0 ? k1 : pick(along_24, k2, k1), kb = tri == 0 ? k2 : k3;
            const lanes_i kc = tri == 0 ? pick(along_24, k4, k3) : k4;
            const lanes_i from = max_lanes(first_row, min_lanes(min_lanes(ra, rb), rc));
            const lanes_i to = min_lanes(end_row, max_lanes(max_lanes(ra, rb), rc));
            const lanes_i from_col = max_lanes(first_col, min_lanes(min_lanes(ka, kb), kc));
            const lanes_i to_col = min_lanes(end_col, max_lanes(max_lanes(ka, kb), kc));
            take[tri] = (from < to) & (from_col < to_col);
            std::memcpy(first[tri], &from, sizeof from);
            std::memcpy(last[tri], &to, sizeof to);
        }
        // A byte a cell: bit 0 and 1 its triangles join the batch, bit 2 it is drawn alone.
        const lanes_i what = drawn & (pick(usable, (take[0] & 1) | (take[1] & 2), lanes_i{} + 4));
        const lane_bytes bytes = __builtin_convertvector(what, lane_bytes);
        uint64_t cells = 0;
        std::memcpy(&cells, &bytes, sizeof bytes);
        while (cells) {
            const int l = std::countr_zero(cells) / 8;
            const unsigned code = unsigned(cells >> (8 * l)) & 0xFF;
            cells &= ~(uint64_t(0xFF) << (8 * l));
            const size_t c1 = row_start + size_t(j + l);
            const uint8_t cell = flags[j + l];
            if (code & 4) {
                fill_mesh_cell(t, m, reach_rows{}, c1, cell, false, row0, row1, batch);
                continue;
            }
            const size_t c2 = c1 + size_t(m.columns), c3 = c2 + 1, c4 = c1 + 1;
            const bool along = cell & mesh_cell_diagonal_24;
            const shaded_vertex* at = m.corners;
            if (code & 1) {
                batch.add(at[c1], at[c2], at[along ? c4 : c3], cell & mesh_cell_first_behind ? m.behind_share : 1.0f,
                          first[0][l], last[0][l]);
                if (batch.count == batch_lanes) draw_batch(t, batch);
            }
            if (code & 2) {
                batch.add(at[along ? c2 : c1], at[c3], at[c4], cell & mesh_cell_second_behind ? m.behind_share : 1.0f,
                          first[1][l], last[1][l]);
                if (batch.count == batch_lanes) draw_batch(t, batch);
            }
        }
    }
}

// A band's cells in order, the reach of their corners worked out a row of corners at a
// time as the cells come to it: storage that stays in the cache, and no pass of its own.
template <int N>
LANES_INLINE void fill_mesh_band_lanes(const depth_target& t, const shaded_mesh& m, int64_t row0, int64_t row1) {
    const size_t columns = size_t(m.columns);
    reach_lanes_row rows[2] = {reach_lanes_row(columns + N), reach_lanes_row(columns + N)};
    std::vector<uint8_t> flags(columns + N);
    reach_of_row<N>(t, m.corners, columns, rows[0]);
    triangle_batch batch;
    for (int64_t i = 0; i + 1 < m.rows; ++i) {
        const size_t row = size_t(i) * columns;
        const reach_lanes_row &near = rows[i % 2], &far_row = rows[(i + 1) % 2];
        reach_of_row<N>(t, m.corners + row + columns, columns, rows[(i + 1) % 2]);
        std::copy(m.cells + row, m.cells + row + columns - 1, flags.begin());
        fill_cell_row<N>(t, m, row, near, far_row, flags.data(), row0, row1, batch);
    }
    draw_batch(t, batch);
}

void fill_mesh_band_base(const depth_target& t, const shaded_mesh& m, int64_t row0, int64_t row1) {
    fill_mesh_band_lanes<base_lanes>(t, m, row0, row1);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void fill_mesh_band_wide(const depth_target& t, const shaded_mesh& m, int64_t row0,
                                                         int64_t row1) {
    fill_mesh_band_lanes<8>(t, m, row0, row1);
}
#endif

void fill_mesh_band(const depth_target& t, const shaded_mesh& m, int64_t row0, int64_t row1) {
#if defined(__x86_64__)
    if (avx2_lanes(t.lanes)) return fill_mesh_band_wide(t, m, row0, row1);
#endif
    fill_mesh_band_base(t, m, row0, row1);
}

// The bins hold corner numbers below this bit, and the bit when the cell's corners are
// usable as they are.
constexpr uint32_t usable_cell_bit = 1u << 31;

// As fill_binned, cell by cell: each band draws the cells that reach its rows, in order.
void fill_mesh_binned(const depth_target& t, const shaded_mesh& m, reach_rows reach, const row_bands& bands) {
    const int64_t cell_rows_count = m.rows - 1;
    const int64_t cells = cell_rows_count * (int64_t(m.columns) - 1);
    const int64_t slices = std::min({bands.count, (cells + 4095) / 4096, cell_rows_count});
    std::vector<std::vector<uint32_t>> bins(size_t(slices * bands.count));
    parallel_ranges(slices, 1, [&](int64_t first_slice, int64_t last_slice) {
        for (int64_t slice = first_slice; slice < last_slice; ++slice) {
            std::vector<uint32_t>* own = &bins[size_t(slice * bands.count)];
            for_cells(m, cell_rows_count * slice / slices, cell_rows_count * (slice + 1) / slices, [&](size_t c1) {
                int64_t first = 0, last = 0;
                bool usable = false;
                if (!cell_rows(t, m, reach, c1, first, last, usable)) return;
                const uint32_t entry = uint32_t(c1) | (usable ? usable_cell_bit : 0u);
                for (int64_t b = bands.of(first), b1 = bands.of(last - 1); b <= b1; ++b) own[b].push_back(entry);
            });
        }
    });
    parallel_ranges(bands.count, 1, [&](int64_t first_band, int64_t last_band) {
        for (int64_t band = first_band; band < last_band; ++band) {
            const int64_t row0 = bands.row0(band), row1 = bands.row0(band + 1);
            triangle_batch batch;
            for (int64_t slice = 0; slice < slices; ++slice)
                for (uint32_t entry : bins[size_t(slice * bands.count + band)]) {
                    const size_t c1 = entry & ~usable_cell_bit;
                    fill_mesh_cell(t, m, reach, c1, m.cells[c1], entry & usable_cell_bit, row0, row1, batch);
                }
            draw_batch(t, batch);
        }
    });
}

// The bands of one fill of the clip: two per thread share out uneven rows; one thread
// draws the whole at once.
int64_t band_count(const depth_target& t) {
    const int64_t workers = thread_count();
    const int64_t rows = t.clip.y1 - t.clip.y0;
    return workers == 1 ? 1 : std::clamp<int64_t>(rows / smallest_band, 1, 4 * workers);
}

// ---- Lines ------------------------------------------------------------------------------

// Cuts p-q to the part inside `r`, w following; false when nothing of it is inside or an
// end is not finite.
bool clip_to_rect(const pixel_rect& r, depth_point& p, depth_point& q) {
    return clip_depth_line(double(r.x0), double(r.y0), double(r.x1), double(r.y1), p, q);
}

}  // namespace

void fill_shaded_triangles(const depth_target& t, size_t count, const shaded_vertex* corners) {
    if (!corners || count == 0 || t.clip.empty() || !t.pixels) return;
    const int64_t rows = t.clip.y1 - t.clip.y0;
    const int64_t bands = band_count(t);
    if (bands == 1) {
        fill_band(t, count, corners, t.clip.y0, t.clip.y1);
        return;
    }
    const row_bands split{t.clip.y0, rows, bands};
    if (count <= size_t(UINT32_MAX)) {
        fill_binned(t, count, corners, split);
        return;
    }
    parallel_ranges(bands, 1, [&](int64_t first, int64_t last) {
        for (int64_t band = first; band < last; ++band) fill_band(t, count, corners, split.row0(band), split.row0(band + 1));
    });
}

void fill_shaded_mesh(const depth_target& t, const shaded_mesh& m) {
    if (!m.corners || !m.cells || m.rows < 2 || m.columns < 2 || t.clip.empty() || !t.pixels) return;
    const int64_t bands = band_count(t);
    const row_bands split{t.clip.y0, t.clip.y1 - t.clip.y0, bands};
    if (bands == 1) {
        fill_mesh_band(t, m, t.clip.y0, t.clip.y1);
    } else if (size_t(m.rows) * size_t(m.columns) < size_t(usable_cell_bit)) {
        std::vector<corner_reach> storage = kept_reach.take();
        reach_of_mesh(t, m, storage);
        fill_mesh_binned(t, m, reach_rows{storage.data(), 0}, split);
        kept_reach.give_back(std::move(storage));
    } else {
        parallel_ranges(bands, 1, [&](int64_t first, int64_t last) {
            for (int64_t band = first; band < last; ++band) fill_mesh_band(t, m, split.row0(band), split.row0(band + 1));
        });
    }
}

void draw_depth_lines(const depth_target& t, size_t count, const depth_point* ends, uint32_t colour,
                      bool smooth) {
    if (!ends || t.clip.empty() || !t.pixels) return;
    const pixel_rect& c = t.clip;
    for (size_t k = 0; k < count; ++k) {
        depth_point p = ends[2 * k], q = ends[2 * k + 1];
        if (!clip_to_rect(c, p, q)) continue;
        const int64_t x0 = int64_t(std::floor(p.x)), y0 = int64_t(std::floor(p.y));
        const int64_t x1 = int64_t(std::floor(q.x)), y1 = int64_t(std::floor(q.y));
        walk_line_shares(x0, y0, x1, y1, smooth, [&](int64_t x, int64_t y, float s, float share) {
            if (!c.contains(x, y)) return;
            const ptrdiff_t i = ptrdiff_t(t.height - 1 - y) * t.width + x;
            if (t.depth) {
                // w is affine along the line in device space.
                const float w = p.w + (q.w - p.w) * s;
                if (w * (1.0f + line_depth_margin) < t.depth[i]) return;
            }
            t.pixels[i] = blend_pixel(t.pixels[i], colour, share);
        });
    }
}
