// Sections: the header; the points; the writer.
#include "model/vtk_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/number_fields.h"

namespace {

// Lets a caller set the reason and return false in one statement; a null `reason` drops the text.
bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

std::string at_line(int64_t line) { return "line " + std::to_string(line) + ": "; }

// ---- The header ---------------------------------------------------------------------

struct vtk_header {
    // Filled in by read_header. nx stays 0 until a DIMENSIONS line has been read, which is how a
    // POINTS line that comes too early is noticed.
    bool binary = false;
    bool doubles = false;
    int64_t nx = 0, ny = 0, nz = 0;
    int64_t points = 0;
    size_t data_start = 0;  // first byte after the POINTS line
    int64_t data_line = 0;  // number of the line the data starts on
};

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The number must fill the whole field, so "12x" and "3.0" fail. A minus sign is accepted, and the
// callers deal with negative values.
bool whole_integer(std::string_view field, int64_t& value) {
    const auto r = std::from_chars(field.data(), field.data() + field.size(), value);
    return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

// The next line that is not blank; false at the end of the text.
bool next_content_line(line_cursor& in, std::string_view& line) {
    while (next_line(in, line)) {
        field_splitter probe(line);
        std::string_view word;
        if (probe.next(word)) return true;
    }
    return false;
}

// A fourth field is an error as much as a missing third. If the line occurs twice before POINTS,
// the later one replaces the earlier.
bool read_dimensions(field_splitter& f, int64_t line, vtk_header& h, std::string* reason) {
    std::string_view a, b, c, extra;
    if (!f.next(a) || !f.next(b) || !f.next(c) || f.next(extra) || !whole_integer(a, h.nx) ||
        !whole_integer(b, h.ny) || !whole_integer(c, h.nz))
        return fail(reason, at_line(line) + "DIMENSIONS needs three whole numbers");
    if (h.nx < 0 || h.ny < 0 || h.nz < 0) return fail(reason, at_line(line) + "a negative dimension");
    if (h.nz != 1)
        return fail(reason, at_line(line) + "a grid of " + std::to_string(h.nz) + " layers; one layer (nz 1) is read");
    std::string size_reason;
    // The size is checked here, before the POINTS line multiplies nx by ny and before any array is
    // sized from them.
    if (!check_import_size(h.nx, h.ny, &size_reason)) return fail(reason, at_line(line) + size_reason);
    return true;
}

bool read_points_line(field_splitter& f, int64_t line, vtk_header& h, std::string* reason) {
    std::string_view count, type, extra;
    if (!f.next(count) || !f.next(type) || f.next(extra) || !whole_integer(count, h.points))
        return fail(reason, at_line(line) + "POINTS needs a count and a type");
    const std::string t = upper(type);
    if (t != "FLOAT" && t != "DOUBLE") return fail(reason, at_line(line) + "points of type " + std::string(type.substr(0, 20)) + "; float or double are read");
    h.doubles = t == "DOUBLE";
    if (h.nx == 0) return fail(reason, at_line(line) + "POINTS before DIMENSIONS");
    // "DIMENSIONS 4 3 1" must be followed by a count of 12. From here on, h.points can stand for
    // nx * ny.
    if (h.points != h.nx * h.ny)
        return fail(reason, at_line(line) + std::to_string(h.points) + " points where DIMENSIONS gives " +
                                std::to_string(h.nx * h.ny));
    return true;
}

// Reads no further than the POINTS line, because the bytes after it may be binary and have no
// lines. On success the dimensions, the point count, the number type and the start of the data are
// all set and agree with each other.
bool read_header(std::string_view text, vtk_header& h, std::string* reason) {
    line_cursor in{text, 0, 0};
    std::string_view line;
    // Only the fixed 22 characters are compared, so the version number after them can be anything.
    if (!next_line(in, line) || line.substr(0, 22) != "# vtk DataFile Version")
        return fail(reason, "line 1: not a legacy VTK file (no \"# vtk DataFile Version\" line)");
    // The title is read with next_line because it may be blank; skipping blank lines here would
    // take the ASCII or BINARY line for the title.
    if (!next_line(in, line)) return fail(reason, "line 2: the file ends before the title");
    if (!next_content_line(in, line)) return fail(reason, "line 3: the file ends before ASCII or BINARY");
    const std::string format = upper(strip_comment(line));
    if (format != "ASCII" && format != "BINARY") return fail(reason, at_line(in.line) + "neither ASCII nor BINARY");
    h.binary = format == "BINARY";
    if (!next_content_line(in, line)) return fail(reason, at_line(in.line + 1) + "the file ends before DATASET");
    field_splitter dataset(line);
    std::string_view keyword, kind;
    if (!dataset.next(keyword) || upper(keyword) != "DATASET" || !dataset.next(kind))
        return fail(reason, at_line(in.line) + "no DATASET line");
    if (upper(kind) != "STRUCTURED_GRID")
        return fail(reason, at_line(in.line) + "a " + std::string(kind.substr(0, 30)) + " data set; STRUCTURED_GRID is read");
    while (next_content_line(in, line)) {
        field_splitter f(line);
        f.next(keyword);
        const std::string key = upper(keyword);
        if (key == "DIMENSIONS") {
            if (!read_dimensions(f, in.line, h, reason)) return false;
        } else if (key == "POINTS") {
            if (!read_points_line(f, in.line, h, reason)) return false;
            // The cursor has just passed the POINTS line, so its position is where the data
            // begins, for both encodings.
            h.data_start = in.pos;
            h.data_line = in.line + 1;
            return true;
        } else {
            return fail(reason, at_line(in.line) + "\"" + std::string(keyword.substr(0, 30)) + "\" where DIMENSIONS or POINTS was expected");
        }
    }
    return fail(reason, at_line(in.line + 1) + "the file ends before POINTS");
}

// ---- The points ---------------------------------------------------------------------

void size_grid(const vtk_header& h, imported_grid& out) {
    out.columns = static_cast<int32_t>(h.nx);
    out.rows = static_cast<int32_t>(h.ny);
    const size_t n = static_cast<size_t>(h.points);
    out.x.resize(n);
    out.y.resize(n);
    out.z.resize(n);
}

// Decodes the points byte by byte, so neither the machine's byte order nor the alignment of the
// data matters. On failure `out` may already hold some of the points.
bool read_binary_points(std::string_view bytes, const vtk_header& h, imported_grid& out, std::string* reason) {
    const size_t width = h.doubles ? 8 : 4;
    const size_t needed = static_cast<size_t>(h.points) * 3 * width;
    // Checked before size_grid, so a short file with a large count allocates nothing. Twelve
    // double points need 12 * 3 * 8 = 288 bytes; bytes beyond that are ignored.
    if (bytes.size() - h.data_start < needed)
        return fail(reason, "byte " + std::to_string(bytes.size()) + ": the points end early (" +
                                std::to_string(needed) + " bytes expected from byte " + std::to_string(h.data_start) + ")");
    size_grid(h, out);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data() + h.data_start);
    float* targets[3] = {out.x.data(), out.y.data(), out.z.data()};
    for (size_t k = 0; k < static_cast<size_t>(h.points); ++k) {
        for (int c = 0; c < 3; ++c, p += width) {
            uint64_t bits = 0;
            // The first byte ends up highest: 3F 80 00 00 becomes 0x3F800000, which is 1.0 as a
            // float.
            for (size_t b = 0; b < width; ++b) bits = (bits << 8) | p[b];
            float value;
            if (h.doubles) {
                double d;
                std::memcpy(&d, &bits, 8);
                value = static_cast<float>(d);
            } else {
                const uint32_t narrow = static_cast<uint32_t>(bits);
                std::memcpy(&value, &narrow, 4);
            }
            // Tested after narrowing to float, so a double such as 1e300, finite in the file but
            // infinite as a float, is refused as well.
            if (!std::isfinite(value))
                return fail(reason, "byte " + std::to_string(h.data_start + (k * 3 + c) * width) + ": point " +
                                        std::to_string(k) + " is not a finite number");
            targets[c][k] = value;
        }
    }
    return true;
}

// Counts the line breaks between the start of the data and `pos`. It is called only to word an
// error, so a good file is not scanned a second time.
int64_t line_of(std::string_view text, size_t pos, const vtk_header& h) {
    return h.data_line + std::count(text.begin() + static_cast<ptrdiff_t>(h.data_start),
                                    text.begin() + static_cast<ptrdiff_t>(pos), '\n');
}

// Takes the numbers as one run of words, x, y, z in turn, so line breaks may fall anywhere, even
// inside a point. Reading stops after the last expected number.
bool read_ascii_points(std::string_view text, const vtk_header& h, imported_grid& out, std::string* reason) {
    size_grid(h, out);
    float* targets[3] = {out.x.data(), out.y.data(), out.z.data()};
    // last_end marks the end of the last number found, so a file that ends early is reported at
    // that line and not after trailing blank lines.
    size_t pos = h.data_start, last_end = h.data_start;
    for (size_t k = 0; k < static_cast<size_t>(h.points); ++k) {
        for (int c = 0; c < 3; ++c) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
            const size_t start = pos;
            while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
            if (start == pos)
                return fail(reason, at_line(line_of(text, last_end, h)) + "the points end after " + std::to_string(k) +
                                        " of " + std::to_string(h.points));
            const std::string_view field = text.substr(start, pos - start);
            last_end = pos;
            const number_status status = read_number(field, targets[c][k]);
            if (status != number_status::ok)
                return fail(reason, at_line(line_of(text, start, h)) + number_fault(status, field));
        }
    }
    return true;
}

// ---- The writer ---------------------------------------------------------------------

void append_big_endian(std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const char bytes[4] = {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                           static_cast<char>(bits)};
    out.append(bytes, 4);
}

}  // namespace

bool read_vtk(std::string_view bytes, imported_grid& out, std::string* reason) {
    // Cleared first, so a faulty header leaves an empty grid and not the caller's old one.
    out = imported_grid{};
    vtk_header h;
    if (!read_header(bytes, h, reason)) return false;
    return h.binary ? read_binary_points(bytes, h, out, reason) : read_ascii_points(bytes, h, out, reason);
}

std::string write_vtk(const model& m, std::string_view name) {
    const body& b = first_body(m);
    const int32_t nx = b.nu + 1, ny = b.nv + 1;
    std::string out = "# vtk DataFile Version 3.0\n";
    out += name;
    out += "\nBINARY\nDATASET STRUCTURED_GRID\nDIMENSIONS " + std::to_string(nx) + " " + std::to_string(ny) +
           " 1\nPOINTS " + std::to_string(int64_t{nx} * ny) + " float\n";
    // Twelve bytes for each point and one for the closing line break, so the loops append without
    // reallocating.
    out.reserve(out.size() + static_cast<size_t>(nx) * static_cast<size_t>(ny) * 12 + 1);
    // VTK wants i to run fastest, while the model numbers its dots with j fastest. With nu = 2 and
    // nv = 1 the dots are written in the order 1, 3, 5, 2, 4, 6.
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const dot& d = b.dots[ny * i + j + 1];
            append_big_endian(out, d.x);
            append_big_endian(out, d.y);
            append_big_endian(out, d.z);
        }
    out += '\n';
    return out;
}
