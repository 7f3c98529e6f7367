// Segment intersection and direction angles on arbitrary floats.
// Input bytes, little-endian, missing bytes read as 0:
//   1 byte   bit 0: the eight segment coordinates are 16-bit integers (else raw floats)
//   8 values the segments p-q and r-s: p.x, p.y, q.x, q.y, r.x, r.y, s.x, s.y
//   3 floats the direction (x, y, z)
// What every result must satisfy: no undefined behaviour; swapping the segments gives
// the same answer and point; a reported crossing is a finite point, and so is any point
// written for integer pixel coordinates; an untouched output stays untouched when the
// lines are parallel. For finite directions phi lies in (0, 2pi] and theta in [0, pi],
// and the angles point where the vector does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lines/plane_functions.h"
#include "model/model.h"

namespace {

// The program's pi and 2 pi, as the angles are stored (32-bit floats).
constexpr float pi_f = static_cast<float>(3.141592654);
constexpr float two_pi_f = static_cast<float>(6.283185308);
// The angles are floats (about 1e-7 relative) and directions within 2e-6 of an axis
// are taken as on it; for vectors of length 1 or more that moves the unit direction by
// a few 1e-6 at most.
constexpr double direction_tolerance = 1e-5;
// An output value no computation gives by chance.
constexpr uint32_t untouched_bits = 0x7fa5a5a5;  // a quiet NaN with a payload

struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint32_t take(size_t n) {
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k, ++pos)
            if (pos < size) v |= uint32_t{data[pos]} << (8 * k);
        return v;
    }
    float real() {
        const uint32_t bits = take(4);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    float pixel() { return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(take(2)))); }
};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "plane functions fuzz: %s\n", what);
    std::abort();
}

pdot point(float x, float y) {
    pdot p;
    p.img_x = x;
    p.img_y = y;
    return p;
}

pdot untouched() {
    pdot p;
    std::memcpy(&p.img_x, &untouched_bits, sizeof p.img_x);
    std::memcpy(&p.img_y, &untouched_bits, sizeof p.img_y);
    return p;
}

bool is_untouched(const pdot& p) {
    return std::memcmp(&p.img_x, &untouched_bits, 4) == 0 && std::memcmp(&p.img_y, &untouched_bits, 4) == 0;
}

// Equal values; -0 equals +0 (a zero numerator keeps its sign through the division).
bool same_value(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void check_intersection(const pdot& p, const pdot& q, const pdot& r, const pdot& s, bool pixels) {
    pdot out = untouched(), swapped = untouched();
    const int crosses = segment_intersect(p, q, r, s, out);
    const int crosses_swapped = segment_intersect(r, s, p, q, swapped);
    if (crosses != 0 && crosses != 1) fault("segment_intersect returned neither 0 nor 1");
    if (crosses != crosses_swapped) fault("swapping the segments changes whether they cross");
    if (is_untouched(out) != is_untouched(swapped) ||
        (!is_untouched(out) && (!same_value(out.img_x, swapped.img_x) || !same_value(out.img_y, swapped.img_y))))
        fault("swapping the segments changes the intersection point");
    if (out.flags != 0 || out.depth != 0) fault("segment_intersect wrote more than the image point");
    if (crosses == 1 && (!std::isfinite(out.img_x) || !std::isfinite(out.img_y)))
        fault("a reported crossing is not a finite point");
    if (crosses == 1 && is_untouched(out)) fault("a reported crossing wrote no point");
    if (pixels && !is_untouched(out) && (!std::isfinite(out.img_x) || !std::isfinite(out.img_y)))
        fault("the meeting point of two pixel segments is not finite");
}

void check_angles(float x, float y, float z) {
    eye_angles out;
    out.r = 7.5f;
    direction_angles(x, y, z, out);
    if (out.r != 7.5f) fault("direction_angles changed r");
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    if (!std::isfinite(out.phi) || !std::isfinite(out.theta)) fault("a finite direction gave an angle that is not finite");
    if (!(out.phi > 0.0f && out.phi <= two_pi_f)) fault("phi lies outside (0, 2pi]");
    if (!(out.theta >= 0.0f && out.theta <= pi_f)) fault("theta lies outside [0, pi]");
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (!(length >= 1.0)) return;
    const double st = std::sin(double(out.theta));
    const double ux = st * std::cos(double(out.phi)), uy = st * std::sin(double(out.phi)), uz = std::cos(double(out.theta));
    const double error = std::hypot(std::hypot(ux - x / length, uy - y / length), uz - z / length);
    if (error > direction_tolerance) fault("the angles do not point along the vector");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader in{data, size};
    const bool pixels = (in.take(1) & 1) != 0;
    float c[8];
    for (float& v : c) v = pixels ? in.pixel() : in.real();
    check_intersection(point(c[0], c[1]), point(c[2], c[3]), point(c[4], c[5]), point(c[6], c[7]), pixels);
    const float x = in.real(), y = in.real(), z = in.real();
    check_angles(x, y, z);
    return 0;
}
