// Line and polygon clipping on arbitrary integer coordinates and clip boxes.
// Input bytes, little-endian, missing bytes read as 0:
//   1 byte   bit 0: coordinates are 16-bit (else 32-bit); bits 4-7: polygon points - 1
//   4 x i16  clip box: left, right, bottom, top
//   4 coordinates: the segment p1, p2; then 2 coordinates for each polygon point.
// What every result must satisfy: whatever is visible lies on or inside the box; a
// visible part of a segment lies on the segment; a clipped convex polygon keeps its
// orientation and stays within the polygon it came from; any clipped polygon of three
// points or more, whatever came in, is convex and runs the way clip_polygon took the
// input (counter-clockwise for a positive polygon_orientation); nothing beyond the polygon's
// storage is written (the buffer is a heap block of exactly its size).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/model.h"
#include "render/line_clip.h"
#include "render/polygon_clip.h"

namespace {

// Crossings are computed in single precision for 16-bit coordinates and truncated to
// whole pixels, so a clipped end may lie a few pixels off the exact cut; beyond 16 bits
// the cut is computed in double and is off by at most the truncation.
constexpr double line_tolerance = 4.0;
constexpr double relative_tolerance = 1e-6;

struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint64_t take(size_t n) {
        uint64_t v = 0;
        for (size_t k = 0; k < n; ++k, ++pos)
            if (pos < size) v |= uint64_t{data[pos]} << (8 * k);
        return v;
    }
    int16_t i16() { return static_cast<int16_t>(static_cast<uint16_t>(take(2))); }
    int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(take(4))); }
};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "clipping fuzz: %s\n", what);
    std::abort();
}

struct box_bounds {
    LONG left, right, bottom, top;
};

bool on_or_inside(const box_bounds& b, POINTL p) {
    return b.left <= p.x && p.x <= b.right && b.bottom <= p.y && p.y <= b.top;
}

double distance_to_segment(POINTL a, POINTL b, POINTL p) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Exact twice the signed area (shoelace); > 0 counter-clockwise.
__int128 doubled_area(const POINTL* p, ULONG n) {
    __int128 sum = 0;
    for (ULONG k = 0; k < n; ++k) {
        const POINTL a = p[k], b = p[(k + 1) % n];
        sum += __int128{a.x} * b.y - __int128{b.x} * a.y;
    }
    return sum;
}

// Exact turn at b from a to c; > 0 counter-clockwise.
__int128 turn(POINTL a, POINTL b, POINTL c) {
    return __int128{int64_t{b.x} - a.x} * (int64_t{c.y} - b.y) - __int128{int64_t{b.y} - a.y} * (int64_t{c.x} - b.x);
}

// +1 or -1 for a strictly convex polygon (every turn the same way, once round), else 0.
int convex_orientation(const POINTL* p, ULONG n) {
    if (n < 3) return 0;
    int sign = 0;
    double winding = 0;
    for (ULONG k = 0; k < n; ++k) {
        const POINTL a = p[k], b = p[(k + 1) % n], c = p[(k + 2) % n];
        const __int128 t = turn(a, b, c);
        const int s = t > 0 ? 1 : t < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return 0;
        sign = s;
        const double in = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
        const double out = std::atan2(double(c.y) - b.y, double(c.x) - b.x);
        double d = out - in;
        while (d > M_PI) d -= 2 * M_PI;
        while (d < -M_PI) d += 2 * M_PI;
        winding += d;
    }
    return std::fabs(std::fabs(winding) - 2 * M_PI) < 1e-3 ? sign : 0;
}

// Distance of p from the convex polygon; 0 on or inside it.
double distance_outside(const POINTL* poly, ULONG n, int orientation, POINTL p) {
    bool inside = true;
    double nearest = INFINITY;
    for (ULONG k = 0; k < n; ++k) {
        const POINTL a = poly[k], b = poly[(k + 1) % n];
        const __int128 t = turn(a, b, p);
        if ((orientation > 0 && t < 0) || (orientation < 0 && t > 0)) inside = false;
        nearest = std::fmin(nearest, distance_to_segment(a, b, p));
    }
    return inside ? 0.0 : nearest;
}

double extent(POINTL a, POINTL b) { return std::fmax(std::fabs(double(a.x) - b.x), std::fabs(double(a.y) - b.y)); }

void check_line(const scene_context& s, const box_bounds& box, POINTL a, POINTL b) {
    POINTL p1 = a, p2 = b;
    int16_t visible = -1;
    const int16_t replaced = rect_clip_line(s, p1, p2, visible);
    if (visible != 0 && visible != 1) fault("rect_clip_line left visible undecided");
    if (replaced != 0 && replaced != 1) fault("rect_clip_line returned neither 0 nor 1");
    const bool moved = !(p1 == a && p2 == b);
    if (replaced == 0 && moved) fault("rect_clip_line moved an end but says it replaced none");
    if (visible == 0) {
        if (moved) fault("an invisible segment had its ends moved");
        return;
    }
    if (!on_or_inside(box, p1) || !on_or_inside(box, p2)) fault("a visible segment end lies outside the clip box");
    if (on_or_inside(box, a) && on_or_inside(box, b) && moved) fault("a segment inside the box was changed");
    const double tolerance = line_tolerance + relative_tolerance * extent(a, b);
    if (distance_to_segment(a, b, p1) > tolerance || distance_to_segment(a, b, p2) > tolerance)
        fault("the visible part of a segment lies off the segment");
}

void check_polygon(const scene_context& s, const box_bounds& box, const POINTL* given, ULONG n) {
    auto polygon = std::make_unique<polygon_buffer>();
    std::memcpy(polygon->points, given, n * sizeof(POINTL));
    polygon->count = n;
    int16_t visible = -1;
    const int16_t replaced = clip_polygon(s, *polygon, visible);
    if (visible != 0 && visible != 1) fault("clip_polygon left visible undecided");
    if (replaced != 0 && replaced != 1) fault("clip_polygon returned neither 0 nor 1");
    if (polygon->count > static_cast<ULONG>(polygon_capacity)) fault("a clipped polygon has more points than its storage");
    const bool unchanged = polygon->count == n && std::memcmp(polygon->points, given, n * sizeof(POINTL)) == 0;
    if (replaced == 0 && !unchanged) fault("clip_polygon changed the points but says it did not");
    if (visible == 0) {
        if (!unchanged) fault("an invisible polygon was changed");
        return;
    }
    if (replaced == 0) {
        bool all_inside = true;
        for (ULONG k = 0; k < n; ++k) all_inside = all_inside && on_or_inside(box, given[k]);
        if (!all_inside) fault("a polygon reaching outside the box was filled unclipped");
        return;
    }
    for (ULONG k = 0; k < polygon->count; ++k)
        if (!on_or_inside(box, polygon->points[k])) fault("a clipped polygon point lies outside the clip box");
    // A box of no area is covered by its corners, which outline a line, not a polygon.
    const bool box_has_area = box.left < box.right && box.bottom < box.top;
    if (polygon->count >= 3 && box_has_area) {
        const int taken = polygon_orientation(given, n) > 0 ? 1 : -1;
        if (convex_orientation(polygon->points, polygon->count) != taken)
            fault("a clipped polygon is not convex in the orientation the input was taken in");
    }

    const int orientation = convex_orientation(given, n);
    if (orientation == 0) return;
    const __int128 area = doubled_area(polygon->points, polygon->count);
    if ((orientation > 0 && area < 0) || (orientation < 0 && area > 0))
        fault("a clipped convex polygon came back in the other orientation");
    double size = 0;
    for (ULONG k = 0; k < n; ++k) size = std::fmax(size, extent(given[k], given[(k + 1) % n]));
    const double tolerance = line_tolerance + relative_tolerance * size;
    for (ULONG k = 0; k < polygon->count; ++k)
        if (distance_outside(given, n, orientation, polygon->points[k]) > tolerance)
            fault("a clipped polygon point lies outside the polygon it came from");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader in{data, size};
    const uint8_t head = static_cast<uint8_t>(in.take(1));
    const bool narrow = (head & 1) != 0;
    const ULONG n = ULONG(head >> 4) + 1;
    auto coordinate = [&]() -> LONG { return narrow ? in.i16() : in.i32(); };

    scene_context s;
    for (int16_t& side : s.clip_box) side = in.i16();
    s.box_mode = 1;
    const box_bounds box{s.clip_box[clip_left], s.clip_box[clip_right], s.clip_box[clip_bottom], s.clip_box[clip_top]};

    POINTL a, b;
    a.x = coordinate();
    a.y = coordinate();
    b.x = coordinate();
    b.y = coordinate();
    check_line(s, box, a, b);

    POINTL given[polygon_capacity];
    for (ULONG k = 0; k < n; ++k) {
        given[k].x = coordinate();
        given[k].y = coordinate();
    }
    check_polygon(s, box, given, n);
    return 0;
}
