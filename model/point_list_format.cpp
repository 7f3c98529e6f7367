/*
 * Reads points straight into the caller's grid while point_rows counts rows and columns.
 * read_point_list hands lines with data to read_point, which appends one point, and blank lines to
 * end_row, which closes the row; the first row closed fixes the column count for the rest. Points
 * are stored row after row, so with 3 columns the point in column 2 of row 1 (both from 0) has
 * index 5. A refused file can leave the points read so far in the grid.
 */
#include "model/point_list_format.h"

#include "model/number_fields.h"

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

std::string at_line(int64_t line) { return "line " + std::to_string(line) + ": "; }

struct point_rows {
    imported_grid& grid;
    int64_t columns = 0;    // points in the first row, once it has ended
    int64_t rows = 0;       // rows ended so far
    int64_t in_row = 0;     // points of the row being read
    int64_t row_start = 0;  // line of its first point
};

bool read_point(std::string_view data, int64_t line, point_rows& p, std::string* reason) {
    field_splitter fields(data);
    std::string_view field;
    float xyz[3] = {0, 0, 0};
    int count = 0;
    while (fields.next(field)) {
        if (count == 3) return fail(reason, at_line(line) + "more than three numbers (x y z)");
        const number_status status = read_number(field, xyz[count]);
        if (status != number_status::ok) return fail(reason, at_line(line) + number_fault(status, field));
        ++count;
    }
    if (count < 3) return fail(reason, at_line(line) + "fewer than three numbers (x y z)");
    if (p.in_row == 0) p.row_start = line;
    ++p.in_row;
    // Checked before the point is stored, so an overlong row stops at its first extra point. The
    // first row has no column count to meet yet and is held to the side limit instead.
    if ((p.rows == 0 && p.in_row > largest_import_side) || (p.rows > 0 && p.in_row > p.columns))
        return fail(reason, at_line(line) + "row " + std::to_string(p.rows + 1) + " has more points than " +
                                (p.rows == 0 ? std::string("16384") : "the first row's " + std::to_string(p.columns)));
    p.grid.x.push_back(xyz[0]);
    p.grid.y.push_back(xyz[1]);
    p.grid.z.push_back(xyz[2]);
    return true;
}

bool end_row(int64_t line, point_rows& p, std::string* reason) {
    // No row is open at a second blank line in a run, at blank lines before the first point, or at
    // the end of a text that closes with a blank line.
    if (p.in_row == 0) return true;
    if (p.rows == 0) p.columns = p.in_row;
    if (p.in_row != p.columns)
        return fail(reason, at_line(line) + "row " + std::to_string(p.rows + 1) + " (from line " +
                                std::to_string(p.row_start) + ") has " + std::to_string(p.in_row) +
                                " points where the first row has " + std::to_string(p.columns));
    ++p.rows;
    p.in_row = 0;
    if (p.rows > largest_import_side) return fail(reason, at_line(line) + "more than 16384 rows");
    return true;
}

}  // namespace

bool read_point_list(std::string_view text, imported_grid& out, std::string* reason) {
    out = imported_grid{};
    point_rows p{out};
    line_cursor in{text, 0, 0};
    std::string_view line;
    while (next_line(in, line)) {
        // A line with nothing but a comment has no data either, yet it must not end the row.
        const bool comment_only = line.find('#') != std::string_view::npos;
        const std::string_view data = strip_comment(line);
        if (!data.empty()) {
            if (!read_point(data, in.line, p, reason)) return false;
        } else if (!comment_only && !end_row(in.line, p, reason)) {
            return false;
        }
    }
    // The last row need not have a blank line after it.
    if (!end_row(in.line, p, reason)) return false;
    if (p.rows == 0) return fail(reason, "the file holds no points");
    if (!check_import_size(p.columns, p.rows, reason)) return false;
    out.columns = static_cast<int32_t>(p.columns);
    out.rows = static_cast<int32_t>(p.rows);
    return true;
}
