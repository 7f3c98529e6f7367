/*
 * Writes a text header and then fixed-size binary records into a string sized beforehand. A first
 * pass over the models adds up vertices and faces for the header and the size, a second fills in
 * the vertices, in ranges that may run in parallel, and a third puts the faces behind them. The
 * passes must see the same models in the same order, because positions and vertex numbers follow
 * from the counts of the models before.
 */
#include "model/ply_format.h"

#include <cstring>

#include "platform/parallel_loops.h"

namespace {

// 27 bytes, and 13 for a face. Both must match the properties declared in header, in their order,
// and the bytes that put_vertex and the face callback write.
constexpr size_t vertex_size = 6 * sizeof(float) + 3;
constexpr size_t face_size = 1 + 3 * sizeof(int32_t);

std::string header(const std::vector<named_model>& models, uint64_t vertices, uint64_t faces) {
    std::string h = "ply\nformat binary_little_endian 1.0\n";
    for (const named_model& n : models) h += "comment model " + n.name + "\n";
    h += "element vertex " + std::to_string(vertices) + "\n";
    for (const char* p : {"x", "y", "z", "nx", "ny", "nz"}) h += std::string("property float ") + p + "\n";
    h += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    h += "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
    return h;
}

char* put_vertex(char* p, const dot& d, const float* normal, uint32_t rgb) {
    const float values[6] = {d.x, d.y, d.z, normal[0], normal[1], normal[2]};
    std::memcpy(p, values, sizeof values);
    p += sizeof values;
    *p++ = static_cast<char>((rgb >> 16) & 0xFF);
    *p++ = static_cast<char>((rgb >> 8) & 0xFF);
    *p++ = static_cast<char>(rgb & 0xFF);
    return p;
}

}  // namespace

std::string write_ply(const std::vector<named_model>& models, colour_rgb_fn rgb_of) {
    uint64_t vertices = 0, faces = 0;
    for (const named_model& n : models) {
        const body& b = first_body(*n.m);
        vertices += static_cast<uint64_t>(b.dots.size());
        faces += 2 * uint64_t(b.nu) * uint64_t(b.nv);
    }
    std::string out = header(models, vertices, faces);
    const size_t head = out.size();
    out.resize(head + vertices * vertex_size + faces * face_size);
    char* vertex_start = out.data() + head;
    for (const named_model& n : models) {
        const body& b = first_body(*n.m);
        const std::vector<float> normals = vertex_normals(*n.m);
        const uint32_t rgb = rgb_of(first_proj(*n.m).colour);
        parallel_ranges(b.dots.size(), 4096, [&](int64_t first, int64_t last) {
            // A range finds its place from first alone, so ranges write apart from one another. k
            // counts from 0, the dots from 1.
            char* p = vertex_start + static_cast<size_t>(first) * vertex_size;
            for (int64_t k = first; k < last; ++k)
                p = put_vertex(p, b.dots[static_cast<int32_t>(k + 1)], &normals[3 * static_cast<size_t>(k)], rgb);
        });
        vertex_start += static_cast<size_t>(b.dots.size()) * vertex_size;
    }
    char* face_start = vertex_start;
    int32_t base = 0;
    for (const named_model& n : models) {
        const model& m = *n.m;
        const body& b = first_body(m);
        face_start = put_cell_triangles(m, face_start, face_size, [base](char* p, const int32_t* tri) {
            *p++ = 3;
            // Triangle corners count from 1 within a model, PLY vertices from 0 over the whole
            // file: after a model of 12 dots, corner 1 becomes 12 + 1 - 1 = 12.
            const int32_t v[3] = {base + tri[0] - 1, base + tri[1] - 1, base + tri[2] - 1};
            std::memcpy(p, v, sizeof v);
            return p + sizeof v;
        });
        base += b.dots.size();
    }
    return out;
}
