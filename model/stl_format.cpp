#include "model/stl_format.h"

#include <cstring>

#include "platform/parallel_loops.h"

namespace {

constexpr size_t header_size = 80;
constexpr size_t facet_size = 50;  // normal, three corners, attribute word

char* put_floats(char* p, const float* values, int count) {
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
        // Columns of cells go to the threads; each writes its own span of facets.
        parallel_ranges(b.nu, 16, [&](int64_t first, int64_t last) {
            char* p = model_start + static_cast<size_t>(first) * static_cast<size_t>(b.nv) * 2 * facet_size;
            for (int32_t i = static_cast<int32_t>(first); i < last; ++i)
                for (int32_t j = 0; j < b.nv; ++j) {
                    int32_t t[2][3];
                    cell_triangles(m, i, j, t);
                    for (const auto& tri : t) {
                        float normal[3];
                        facet_normal(b.dots[tri[0]], b.dots[tri[1]], b.dots[tri[2]], normal);
                        p = put_floats(p, normal, 3);
                        for (int32_t v : tri) p = put_dot(p, b.dots[v]);
                        p += 2;  // attribute word, 0
                    }
                }
        });
        model_start += static_cast<size_t>(b.nu) * static_cast<size_t>(b.nv) * 2 * facet_size;
    }
    return out;
}
