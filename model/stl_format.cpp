/*
 * Fills a string of exactly the final size: an 80-byte header, a 4-byte facet count, then 50 bytes
 * per triangle. A grid of 2 by 3 cells gives 2 * 2 * 3 = 12 facets and 84 + 600 = 684 bytes. The
 * string starts out as zeros, which is what the rest of the header and the skipped attribute words
 * rely on.
 */
#include "model/stl_format.h"

#include <cstring>

namespace {

constexpr size_t header_size = 80;
constexpr size_t facet_size = 50;  // normal, three corners, attribute word

char* put_floats(char* p, const float* values, int count) {
    // Copied bytewise, since 50-byte records leave many floats off a 4-byte boundary.
    std::memcpy(p, values, sizeof(float) * static_cast<size_t>(count));
    return p + sizeof(float) * static_cast<size_t>(count);
}

char* put_dot(char* p, const dot& d) {
    const float xyz[3] = {d.x, d.y, d.z};
    return put_floats(p, xyz, 3);
}

}  // namespace

std::string write_stl(const std::vector<named_model>& models) {
    uint64_t facets = 0;
    for (const named_model& n : models) facets += 2 * uint64_t(first_body(*n.m).nu) * uint64_t(first_body(*n.m).nv);
    std::string out(header_size + 4 + facets * facet_size, '\0');
    const char title[] = "Orbalind binary STL";
    std::memcpy(out.data(), title, sizeof title - 1);
    const uint32_t count = static_cast<uint32_t>(facets);
    std::memcpy(out.data() + header_size, &count, 4);
    char* model_start = out.data() + header_size + 4;
    for (const named_model& n : models) {
        const model& m = *n.m;
        const body& b = first_body(m);
        model_start = put_cell_triangles(m, model_start, facet_size, [&b](char* p, const int32_t* tri) {
            float normal[3];
            facet_normal(b.dots[tri[0]], b.dots[tri[1]], b.dots[tri[2]], normal);
            p = put_floats(p, normal, 3);
            for (int k = 0; k < 3; ++k) p = put_dot(p, b.dots[tri[k]]);
            return p + 2;  // attribute word, 0
        });
    }
    return out;
}
