/*
 * Builds the OBJ text in one string: for each model a name line, its vertices, its normals, then
 * its faces. OBJ counts vertices from 1 through the whole file, so write_obj carries base, the
 * number of dots already written, from model to model, and append_faces adds it to the dot
 * numbers. Normals share this count, which holds as long as vertex_normals gives three floats per
 * dot in dot order.
 */
#include "model/obj_format.h"

#include <charconv>

namespace {

void append_float(std::string& out, float value) {
    char digits[32];
    // to_chars ignores the locale, so the decimal mark is a point; it writes no terminating null,
    // hence the length taken from r.ptr.
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    out += ' ';
    out.append(digits, static_cast<size_t>(r.ptr - digits));
}

void append_triple(std::string& out, const char* tag, float a, float b, float c) {
    out += tag;
    append_float(out, a);
    append_float(out, b);
    append_float(out, c);
    out += '\n';
}

// "f a//a b//b ..." with vertex and normal numbers equal: both follow the dots.
void append_face(std::string& out, const int64_t* vertices, int count) {
    out += 'f';
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(vertices[k]);
        out += ' ';
        out += n;
        out += "//";
        out += n;
    }
    out += '\n';
}

void append_faces(std::string& out, const model& m, int64_t base, obj_faces faces) {
    const body& b = first_body(m);
    for (int32_t i = 0; i < b.nu; ++i)
        for (int32_t j = 0; j < b.nv; ++j) {
            if (faces == obj_faces::quadrilaterals) {
                // Dots are numbered along v first, nv + 1 to a row. With base 0 and nv = 3, cell i
                // = 1, j = 2 has c1 = 7 and c2 = 11, so the face is 7, 11, 12, 8.
                const int64_t c1 = base + (b.nv + 1) * i + j + 1, c2 = c1 + b.nv + 1;
                const int64_t quad[4] = {c1, c2, c2 + 1, c1 + 1};
                append_face(out, quad, 4);
                continue;
            }
            int32_t t[2][3];
            cell_triangles(m, i, j, t);
            for (const auto& tri : t) {
                const int64_t v[3] = {base + tri[0], base + tri[1], base + tri[2]};
                append_face(out, v, 3);
            }
        }
}

}  // namespace

std::string write_obj(const std::vector<named_model>& models, obj_faces faces) {
    std::string out = "# Orbalind surface models\n";
    int64_t base = 0;
    for (const named_model& n : models) {
        const model& m = *n.m;
        const body& b = first_body(m);
        out += "o " + n.name + "\n";
        for (const dot& d : b.dots) append_triple(out, "v", d.x, d.y, d.z);
        const std::vector<float> normals = vertex_normals(m);
        for (size_t k = 0; k < normals.size(); k += 3) append_triple(out, "vn", normals[k], normals[k + 1], normals[k + 2]);
        append_faces(out, m, base, faces);
        base += b.dots.size();
    }
    return out;
}
