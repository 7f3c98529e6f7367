/*
 * Parses a text matrix into a grid of points. The lines are gathered first, with the first data
 * row fixing the width; only when all are in can it be decided whether the first row and column
 * are coordinates or heights. The size rule then applies to the points without those coordinates,
 * and the grid is filled last, so a failure leaves the caller's grid untouched.
 */
#include "model/height_map_format.h"

#include <vector>

#include "model/number_fields.h"

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

std::string place(int64_t line, int64_t row, int64_t column) {
    return "line " + std::to_string(line) + " (row " + std::to_string(row) + "), column " + std::to_string(column);
}

// A first line with no field that reads as a number: column names.
bool is_header(std::string_view line) {
    field_splitter fields(line);
    std::string_view field;
    float value = 0;
    bool named = false;
    while (fields.next(field)) {
        const number_status status = read_number(field, value);
        // NaN and infinity count as numbers here, so a first row holding one is not skipped as a
        // header but reaches read_row, which reports it.
        if (status == number_status::ok || status == number_status::not_finite) return false;
        // A line whose fields are all empty names nothing and is treated as data.
        named = named || !field.empty();
    }
    return named;
}

// The values of the matrix as they stand in the file, rows one after another.
struct matrix {
    std::vector<float> values;
    int64_t columns = 0, rows = 0;
    // Rows lie one after another: with 4 columns, column 1 of row 2 is at index 2 * 4 + 1 = 9.
    float at(int64_t c, int64_t r) const { return values[static_cast<size_t>(r * columns + c)]; }
};

// m.rows counts finished rows, so 0 means that this row sets the width. On failure the values
// already appended stay in m, which the caller then drops.
bool read_row(std::string_view line, int64_t line_number, matrix& m, std::string* reason) {
    field_splitter fields(line);
    std::string_view field;
    int64_t count = 0;
    const int64_t row = m.rows + 1;
    while (fields.next(field)) {
        ++count;
        if (m.rows > 0 && count > m.columns)
            continue;  // counted for the message below
        // One field beyond the limit is let through because the first may be a coordinate: 16385
        // fields can still be 16384 points. Testing inside the loop stops an overlong line early.
        if (m.rows == 0 && count > largest_import_side + 1)
            return fail(reason, place(line_number, row, count) + ": more than 16384 points along a side");
        float value = 0;
        const number_status status = read_number(field, value);
        if (status != number_status::ok)
            return fail(reason, place(line_number, row, count) + ": " + number_fault(status, field));
        m.values.push_back(value);
    }
    if (m.rows == 0) m.columns = count;
    // Equal widths are what lets at() find a value by multiplication, so a short or long row
    // cannot be kept.
    if (count != m.columns)
        return fail(reason, "line " + std::to_string(line_number) + " (row " + std::to_string(row) + "): " +
                                std::to_string(count) + " values where the first row has " +
                                std::to_string(m.columns));
    ++m.rows;
    // The same allowance of one, here for a first row of x coordinates.
    if (m.rows > largest_import_side + 1)
        return fail(reason, "line " + std::to_string(line_number) + ": more than 16384 points along a side");
    return true;
}

bool strictly_one_way(const matrix& m, bool along_first_row) {
    const int64_t n = along_first_row ? m.columns : m.rows;
    // Index 0 is the corner and takes no part, so two coordinates after it are the fewest that
    // show a direction.
    if (n < 3) return false;
    auto value = [&](int64_t k) { return along_first_row ? m.at(k, 0) : m.at(0, k); };
    // The first pair sets the direction. Equal neighbours fail in either direction: 10 10 20
    // counts as falling and is refused at its first pair.
    const bool rising = value(2) > value(1);
    for (int64_t k = 2; k < n; ++k)
        if (rising ? !(value(k) > value(k - 1)) : !(value(k) < value(k - 1))) return false;
    return true;
}

// The corner holds the number of columns after it (gnuplot writes the count of data
// columns there), and both coordinate lines run one way.
bool is_nonuniform(const matrix& m) {
    if (m.columns < 2 || m.rows < 2) return false;
    const float corner = m.at(0, 0);
    // For a first row of 3 10 20 30, columns is 4, and a corner of either 3 or 4 is accepted.
    if (corner != static_cast<float>(m.columns - 1) && corner != static_cast<float>(m.columns)) return false;
    // The corner alone could match by chance in a plain matrix, which would then lose a row and a
    // column of heights.
    return strictly_one_way(m, true) && strictly_one_way(m, false);
}

void fill_grid(const matrix& m, bool nonuniform, imported_grid& out) {
    const int64_t skip = nonuniform ? 1 : 0;
    out.columns = static_cast<int32_t>(m.columns - skip);
    out.rows = static_cast<int32_t>(m.rows - skip);
    const size_t n = static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows);
    out.x.resize(n);
    out.y.resize(n);
    out.z.resize(n);
    size_t k = 0;
    for (int64_t r = 0; r < out.rows; ++r) {
        const float y = nonuniform ? m.at(0, r + 1) : static_cast<float>(r);
        // Points at the first height of the row. With coordinates and 4 columns, grid row 0 starts
        // at index 1 * 4 + 1 = 5; without them it starts at 0.
        const float* row = &m.values[static_cast<size_t>((r + skip) * m.columns + skip)];
        for (int64_t c = 0; c < out.columns; ++c, ++k) {
            out.x[k] = nonuniform ? m.at(c + 1, 0) : static_cast<float>(c);
            out.y[k] = y;
            out.z[k] = row[c];
        }
    }
}

}  // namespace

bool read_height_map(std::string_view text, imported_grid& out, std::string* reason) {
    line_cursor in{text, 0, 0};
    std::string_view line;
    matrix m;
    bool first_line = true;
    while (next_line(in, line)) {
        const std::string_view data = strip_comment(line);
        if (data.empty()) continue;
        // Only the first line with content can be a header; words on a later line are an error.
        if (first_line && is_header(data)) {
            first_line = false;
            continue;
        }
        first_line = false;
        if (!read_row(data, in.line, m, reason)) return false;
    }
    // Reached for an empty text and for one with nothing but comments or a header.
    if (m.rows == 0) return fail(reason, "the file holds no numbers");
    const bool nonuniform = is_nonuniform(m);
    const int64_t skip = nonuniform ? 1 : 0;
    // Counts points, not fields: with coordinates, the smallest grid of 3 x 3 needs a 4 x 4
    // matrix. fill_grid relies on this check when it narrows the sizes to 32 bits.
    if (!check_import_size(m.columns - skip, m.rows - skip, reason)) return false;
    fill_grid(m, nonuniform, out);
    return true;
}
