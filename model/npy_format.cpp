// Sections: the array header; the elements; .npy surfaces; .npz archives.
#include "model/npy_format.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/zip_archive.h"

namespace {

// Returns false in every case, so callers can write `return fail(...)` or chain a second step with
// `||`. A null `reason` drops the text.
bool fail(std::string* reason, uint64_t at, const std::string& text) {
    if (reason) *reason = "byte " + std::to_string(at) + ": " + text;
    return false;
}

// ---- The array header ---------------------------------------------------------------

constexpr char magic[] = "\x93NUMPY";
constexpr size_t magic_size = 6;

// One parsed array: a description of the elements and a view of their raw bytes. The elements are
// not copied, so the buffer handed to the reader must outlive this record. The shape is only a
// claim until check_data_size has compared it with `data`; element_at does no bounds check of its
// own.
struct npy_array {
    std::vector<int64_t> shape;
    size_t element_size = 8;
    bool big_endian = false;
    bool fortran = false;
    std::string_view data;
    uint64_t data_offset = 0;  // in the file the array came from
};

// The text after `key` up to the first character of its value; npos when absent.
size_t value_of(std::string_view header, std::string_view key) {
    // Callers pass the key with its quotes, so the bare word elsewhere does not match. In
    // "{'shape': (2, 3)}" the result is 10, the index of the opening parenthesis.
    const size_t at = header.find(key);
    if (at == std::string_view::npos) return at;
    size_t p = header.find(':', at + key.size());
    if (p == std::string_view::npos) return p;
    ++p;
    while (p < header.size() && header[p] == ' ') ++p;
    return p;
}

bool parse_descr(std::string_view header, npy_array& a) {
    const size_t p = value_of(header, "'descr'");
    // The length test lets the characters below be read by index: '<f8' with its quotes is exactly
    // five.
    if (p == std::string_view::npos || p + 5 > header.size()) return false;
    const std::string_view d = header.substr(p, 5);
    if (d[0] != '\'' || d[4] != '\'' || d[2] != 'f') return false;
    if (d[1] != '<' && d[1] != '>' && d[1] != '=') return false;
    if (d[3] != '4' && d[3] != '8') return false;
    // Both '<' and '=' are taken as the host's own byte order; '>' alone makes element_at swap
    // bytes.
    a.big_endian = d[1] == '>';
    a.element_size = d[3] == '4' ? 4 : 8;
    return true;
}

bool parse_order(std::string_view header, npy_array& a) {
    const size_t p = value_of(header, "'fortran_order'");
    if (p == std::string_view::npos) return false;
    if (header.substr(p, 4) == "True") a.fortran = true;
    else if (header.substr(p, 5) == "False") a.fortran = false;
    else return false;
    return true;
}

bool parse_shape(std::string_view header, npy_array& a) {
    size_t p = value_of(header, "'shape'");
    if (p == std::string_view::npos || p >= header.size() || header[p] != '(') return false;
    ++p;
    a.shape.clear();
    // Each pass skips separators and reads one number. In "(5,)" the skip consumes the trailing
    // comma and the break then ends the loop, so no second number is demanded. "()" succeeds with
    // an empty shape, so callers must check the number of sides.
    while (p < header.size() && header[p] != ')') {
        while (p < header.size() && (header[p] == ' ' || header[p] == ',')) ++p;
        if (p < header.size() && header[p] == ')') break;
        int64_t n = 0;
        bool digits = false;
        while (p < header.size() && header[p] >= '0' && header[p] <= '9') {
            // Tested before the multiplication, so n stays at or below 10 * 2^40 + 9 and cannot
            // overflow 64 bits. The limit on a side proper is applied in read_array.
            if (n > (int64_t{1} << 40)) return false;
            n = n * 10 + (header[p] - '0');
            ++p;
            digits = true;
        }
        // No digit means an unexpected character, such as a minus sign, or the end of the header.
        // Returning here also keeps the loop from standing still on that character. A ninth side
        // is refused too.
        if (!digits || a.shape.size() == 8) return false;
        a.shape.push_back(n);
    }
    return p < header.size();
}

std::string shape_text(const npy_array& a) {
    std::string text = "(";
    for (size_t k = 0; k < a.shape.size(); ++k) text += (k ? ", " : "") + std::to_string(a.shape[k]);
    return text + (a.shape.size() == 1 ? ",)" : ")");
}

bool parse_header(std::string_view bytes, npy_array& a, std::string* reason) {
    // Ten bytes cover the magic number, the two version bytes and the shorter length field, so
    // bytes[6] below exists.
    if (bytes.size() < magic_size + 4 || std::memcmp(bytes.data(), magic, magic_size) != 0)
        return fail(reason, 0, "not a NumPy array file (wrong magic number)");
    const int major = static_cast<unsigned char>(bytes[6]);
    if (major < 1 || major > 3) return fail(reason, 6, "NumPy file version " + std::to_string(major) + " is not known");
    const size_t length_size = major == 1 ? 2 : 4;
    if (bytes.size() < 8 + length_size) return fail(reason, 8, "the file ends inside the header");
    uint64_t length = 0;
    // The length is stored low byte first, so it is put together from the last byte down: 0x76
    // 0x00 gives 0, then 118. In a version 1 file the header then starts at byte 10 and the data
    // at 128.
    for (size_t k = length_size; k-- > 0;) length = (length << 8) | static_cast<unsigned char>(bytes[8 + k]);
    const uint64_t start = 8 + length_size;
    // The subtraction cannot wrap, because the size was checked against 8 + length_size above.
    if (length > bytes.size() - start) return fail(reason, start, "the file ends inside the header");
    const std::string_view header = bytes.substr(start, static_cast<size_t>(length));
    if (!parse_descr(header, a))
        return fail(reason, start, "the elements are not 32- or 64-bit floats (descr '<f4' or '<f8')");
    if (!parse_order(header, a)) return fail(reason, start, "the header has no fortran_order");
    if (!parse_shape(header, a)) return fail(reason, start, "the header has no readable shape");
    a.data_offset = start + length;
    a.data = bytes.substr(static_cast<size_t>(a.data_offset));
    return true;
}

// The data must be exactly what the shape holds; sides are checked by the caller first.
bool check_data_size(const npy_array& a, std::string* reason) {
    uint64_t count = 1;
    for (int64_t n : a.shape) count *= static_cast<uint64_t>(n);
    // Shape (3, 2, 4) with 4-byte elements gives 24 elements and 96 bytes. An empty shape counts
    // as one element, and a side of zero makes the total zero.
    const uint64_t expected = count * a.element_size;
    if (a.data.size() < expected)
        return fail(reason, a.data_offset + a.data.size(),
                    "the data ends early: shape " + shape_text(a) + " needs " + std::to_string(expected) +
                        " bytes, the file has " + std::to_string(a.data.size()));
    if (a.data.size() > expected)
        return fail(reason, a.data_offset + expected,
                    std::to_string(a.data.size() - expected) + " bytes more than shape " + shape_text(a) + " holds");
    return true;
}

// ---- The elements -------------------------------------------------------------------

// Element `index` counted in C order (last index fastest), whatever the file's order.
size_t storage_index(const npy_array& a, const int64_t* index) {
    // For shape (2, 3) and index (1, 0) the C order gives 1 * 3 + 0 = 3. The Fortran order folds
    // from the last side back, 0 * 2 + 1 = 1, because there the first index runs fastest.
    size_t offset = 0;
    const size_t n = a.shape.size();
    if (a.fortran) {
        for (size_t k = n; k-- > 0;) offset = offset * static_cast<size_t>(a.shape[k]) + static_cast<size_t>(index[k]);
    } else {
        for (size_t k = 0; k < n; ++k) offset = offset * static_cast<size_t>(a.shape[k]) + static_cast<size_t>(index[k]);
    }
    return offset;
}

double element_at(const npy_array& a, size_t offset) {
    // The bytes are copied out because the header may leave the data at an address not aligned for
    // a double. A big-endian element is reversed in place before it is read as a number.
    unsigned char raw[8];
    std::memcpy(raw, a.data.data() + offset * a.element_size, a.element_size);
    if (a.big_endian)
        for (size_t k = 0; k < a.element_size / 2; ++k) std::swap(raw[k], raw[a.element_size - 1 - k]);
    if (a.element_size == 4) {
        float f;
        std::memcpy(&f, raw, 4);
        return f;
    }
    double d;
    std::memcpy(&d, raw, 8);
    return d;
}

// Plane `plane` of a (planes, rows, columns) array, or the whole of a (rows, columns) one,
// into `out` in row order; false at the first value that is not a finite float.
bool copy_plane(const npy_array& a, int64_t plane, int64_t rows, int64_t columns, std::vector<float>& out,
                std::string* reason) {
    out.resize(static_cast<size_t>(rows * columns));
    const bool three = a.shape.size() == 3;
    // The direct row-by-row offset is right for C order. Big-endian data in C order also takes the
    // slower path, where storage_index arrives at the same offset.
    const bool contiguous = !a.fortran && !a.big_endian;
    const size_t base = three ? static_cast<size_t>(plane * rows * columns) : 0;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            size_t offset = base + static_cast<size_t>(r * columns + c);
            if (!contiguous) {
                const int64_t index3[3] = {plane, r, c};
                offset = storage_index(a, three ? index3 : index3 + 1);
            }
            const double v = element_at(a, offset);
            const float f = static_cast<float>(v);
            // Tested after narrowing, so a 64-bit value beyond the range of float, such as 1e300,
            // is refused along with NaN and infinity.
            if (!std::isfinite(f))
                return fail(reason, a.data_offset + offset * a.element_size,
                            "element " + std::to_string(r) + ", " + std::to_string(c) + (three ? " of plane " + std::to_string(plane) : "") +
                                " is not a finite number");
            out[static_cast<size_t>(r * columns + c)] = f;
        }
    }
    return true;
}

// Supplies x and y for a grid that came with heights alone. With 3 columns and 2 rows, x becomes 0
// 1 2 0 1 2 and y becomes 0 0 0 1 1 1.
void number_columns_and_rows(imported_grid& g) {
    const size_t n = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    g.x.resize(n);
    g.y.resize(n);
    for (int32_t r = 0; r < g.rows; ++r)
        for (int32_t c = 0; c < g.columns; ++c) {
            g.x[static_cast<size_t>(r) * g.columns + c] = static_cast<float>(c);
            g.y[static_cast<size_t>(r) * g.columns + c] = static_cast<float>(r);
        }
}

// Bounds every side before the caller multiplies them. The data size is left unchecked here,
// because the caller must first decide whether the number of sides suits it.
bool read_array(std::string_view bytes, npy_array& a, std::string* reason) {
    if (!parse_header(bytes, a, reason)) return false;
    for (int64_t n : a.shape)
        if (n > largest_import_side)
            return fail(reason, 8, "shape " + shape_text(a) + ": more than 16384 points along a side");
    return true;
}

}  // namespace

// ---- .npy surfaces ------------------------------------------------------------------

bool read_npy(std::string_view bytes, imported_grid& out, std::string* reason) {
    // Cleared first so that nothing of an earlier grid remains. A later failure can still leave it
    // partly filled, so its contents count only when the result is true.
    out = imported_grid{};
    npy_array a;
    if (!read_array(bytes, a, reason)) return false;
    const bool heights = a.shape.size() == 2;
    if (!heights && !(a.shape.size() == 3 && a.shape[0] == 3))
        return fail(reason, 8, "shape " + shape_text(a) + " is neither (rows, columns) nor (3, rows, columns)");
    const int64_t rows = a.shape[heights ? 0 : 1], columns = a.shape[heights ? 1 : 2];
    std::string size_reason;
    if (!check_import_size(columns, rows, &size_reason)) return fail(reason, 8, size_reason);
    if (!check_data_size(a, reason)) return false;
    out.columns = static_cast<int32_t>(columns);
    out.rows = static_cast<int32_t>(rows);
    if (heights) {
        if (!copy_plane(a, 0, rows, columns, out.z, reason)) return false;
        number_columns_and_rows(out);
        return true;
    }
    return copy_plane(a, 0, rows, columns, out.x, reason) && copy_plane(a, 1, rows, columns, out.y, reason) &&
           copy_plane(a, 2, rows, columns, out.z, reason);
}

// ---- .npz archives ------------------------------------------------------------------

namespace {

// `entry` points into the caller's member list, which must stay alive and unchanged while this
// record is used.
struct npz_member {
    const zip_member* entry = nullptr;
    npy_array array;
};

// Puts the member's name in front of a reason already written, as in "z.npy, byte 8: ...", so a
// step that sets the reason must have failed first.
bool member_fail(std::string* reason, const zip_member& m) {
    if (reason) *reason = std::string(m.name) + ", " + *reason;
    return false;
}

bool open_member(std::string_view archive, const zip_member& m, npz_member& out, std::string* reason) {
    out.entry = &m;
    // Method 0 means stored without compression, so the member can be parsed as a plain slice of
    // the archive. Offsets reported from that slice count from the member's start.
    if (m.method != 0)
        return fail(reason, m.data_offset,
                    std::string(m.name) + " is compressed (numpy.savez_compressed); save with numpy.savez");
    const std::string_view bytes = archive.substr(static_cast<size_t>(m.data_offset), static_cast<size_t>(m.size));
    if (!read_array(bytes, out.array, reason)) return member_fail(reason, m);
    return true;
}

// x or y: of z's shape, or one value per column (x) or per row (y).
bool copy_coordinate(const npz_member& m, bool is_x, imported_grid& g, std::vector<float>& out, std::string* reason) {
    const npy_array& a = m.array;
    if (!check_data_size(a, reason)) return member_fail(reason, *m.entry);
    if (a.shape.size() == 2 && a.shape[0] == g.rows && a.shape[1] == g.columns)
        return copy_plane(a, 0, g.rows, g.columns, out, reason) || member_fail(reason, *m.entry);
    const int64_t along = is_x ? g.columns : g.rows;
    if (a.shape.size() != 1 || a.shape[0] != along)
        return fail(reason, 8, "shape " + shape_text(a) + " fits neither z's shape nor its " +
                                   (is_x ? "columns" : "rows")) ||
               member_fail(reason, *m.entry);
    // The copy shares the element bytes but claims the shape (1, n), so copy_plane can read and
    // check a plain list as a single row. With one row, C and Fortran order give the same offsets.
    npy_array line = a;
    line.shape = {1, along};
    std::vector<float> values;
    if (!copy_plane(line, 0, 1, along, values, reason)) return member_fail(reason, *m.entry);
    out.resize(static_cast<size_t>(g.rows) * g.columns);
    // In a grid of 2 rows and 3 columns, x values 5 6 7 spread to 5 6 7 5 6 7, and y values 8 9 to
    // 8 8 8 9 9 9.
    for (int32_t r = 0; r < g.rows; ++r)
        for (int32_t c = 0; c < g.columns; ++c) out[static_cast<size_t>(r) * g.columns + c] = values[is_x ? c : r];
    return true;
}

}  // namespace

bool read_npz(std::string_view bytes, imported_grid& out, std::string* reason) {
    out = imported_grid{};
    std::vector<zip_member> members;
    if (!list_zip_members(bytes, members, reason)) return false;
    // These point into `members`, which is not changed after this. If a name occurs twice, the
    // last entry wins.
    const zip_member* found[3] = {nullptr, nullptr, nullptr};
    static const char* names[3] = {"x.npy", "y.npy", "z.npy"};
    for (const zip_member& m : members)
        for (int k = 0; k < 3; ++k)
            if (m.name == names[k]) found[k] = &m;
    if (!found[2]) return fail(reason, 0, "the archive has no array named z");
    if (!found[0] != !found[1]) return fail(reason, 0, "the archive has only one of the arrays x and y");

    // z is read first because its shape sets the rows and columns that copy_coordinate compares x
    // and y with.
    npz_member z;
    if (!open_member(bytes, *found[2], z, reason)) return false;
    if (z.array.shape.size() != 2)
        return fail(reason, 8, "shape " + shape_text(z.array) + " is not (rows, columns)") || member_fail(reason, *found[2]);
    const int64_t rows = z.array.shape[0], columns = z.array.shape[1];
    std::string size_reason;
    if (!check_import_size(columns, rows, &size_reason)) return fail(reason, 8, size_reason) || member_fail(reason, *found[2]);
    if (!check_data_size(z.array, reason)) return member_fail(reason, *found[2]);
    out.columns = static_cast<int32_t>(columns);
    out.rows = static_cast<int32_t>(rows);
    if (!copy_plane(z.array, 0, rows, columns, out.z, reason)) return member_fail(reason, *found[2]);
    if (!found[0]) {
        number_columns_and_rows(out);
        return true;
    }
    npz_member x, y;
    // x is finished before y is opened, and the first failure stops the chain with its own reason
    // in place.
    return open_member(bytes, *found[0], x, reason) && copy_coordinate(x, true, out, out.x, reason) &&
           open_member(bytes, *found[1], y, reason) && copy_coordinate(y, false, out, out.y, reason);
}
