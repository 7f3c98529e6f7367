// Surfaces imported from other programs' files: the layouts each reader takes, where
// their points go in the model, the file models they become, and the refusals of bad
// files (each fixture named for its fault) that leave the scene as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "model/grid_import.h"
#include "model/height_map_format.h"
#include "model/npy_format.h"
#include "model/point_list_format.h"
#include "model/surface_formats.h"
#include "model/vtk_format.h"
#include "platform/pm_constants.h"

namespace fs = std::filesystem;

namespace {

// Checks surface import at two levels. The reader tests hand text or bytes straight to one
// format's reader and compare the imported_grid it fills, mostly through expect_grid, so no scene
// is involved. The file tests write into a folder from output_folder, or take a fixture from this
// one, call import_surface_file and look at the records of ascii_models. That scene is shared
// state: imports land in its first free record, so the order of imports within a test decides
// which record is examined.
const fs::path malformed_dir = fs::path(ORBALIND_TEST_DATA) / "malformed_surfaces";

// Removes what an earlier run left before creating the folder, so old files cannot influence a
// test and mkfifo does not fail on a pipe that already exists. Each test needs a name of its own,
// because a second call with the same name deletes the first call's files.
fs::path output_folder(const std::string& name) {
    const fs::path folder = fs::path(ORBALIND_TEST_OUTPUT) / "surface_import" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The bytes go out unchanged, zeros and carriage returns included. The stream closes when the
// function returns, so the file is complete before the caller imports it.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// One expected grid point: its place in the grid first, then its coordinates. Thus {2, 1, 2, 1, 6}
// says that column 2 of row 1 lies at x = 2, y = 1 with height 6.
struct point {
    int32_t column, row;
    float x, y, z;
};

// The grid holds `columns` x `rows` points and these ones where they are expected.
void expect_grid(const imported_grid& g, int32_t columns, int32_t rows, const std::vector<point>& points) {
    // These assertions leave only this helper, not the calling test. They come first because the
    // loop below indexes x, y and z with no further check, so a grid of the wrong size must stop
    // here.
    ASSERT_EQ(g.columns, columns);
    ASSERT_EQ(g.rows, rows);
    ASSERT_EQ(g.z.size(), static_cast<size_t>(columns * rows));
    for (const point& p : points) {
        // The grid is stored row by row with the column running fastest: in a grid 4 columns wide,
        // column 3 of row 1 is element 1 * 4 + 3 = 7.
        const size_t k = static_cast<size_t>(p.row * columns + p.column);
        EXPECT_EQ(g.x[k], p.x) << "column " << p.column << ", row " << p.row;
        EXPECT_EQ(g.y[k], p.y) << "column " << p.column << ", row " << p.row;
        EXPECT_EQ(g.z[k], p.z) << "column " << p.column << ", row " << p.row;
    }
}

// A .npy file made by hand: version 1 header, the values in the given element type.
std::string make_npy(const std::string& descr, bool fortran, const std::string& shape, const std::vector<double>& v) {
    // `descr` is a byte order sign, a type letter and a size digit, as in "<f8". `shape` is the
    // Python tuple as text and must agree with the number of values, which is not checked here;
    // the values are written in the order given, whatever `fortran` says.
    std::string header = "{'descr': '" + descr + "', 'fortran_order': " + (fortran ? "True" : "False") +
                         ", 'shape': " + shape + ", }";
    // Pads with blanks so that the 10 bytes before the header, the header and its final newline
    // together fill a multiple of 64 bytes. For "<f8", False and "(3, 4)" the header text has 59
    // characters: 10 + 59 + 1 = 70, 70 % 64 = 6, so 58 blanks are added and the data starts at
    // byte 128. A length that already fits gets 64 blanks more, which is still aligned.
    header.append(64 - (10 + header.size() + 1) % 64, ' ');
    header += '\n';
    std::string out = "\x93NUMPY";
    out += '\x01';
    // Added as a single character, since a zero byte inside a string literal would end the text
    // taken from it.
    out += '\x00';
    // The header length is a 16-bit number, low byte first, and counts the padding and the
    // newline. With the 59-character header above it is 118, written as 0x76 0x00.
    out += static_cast<char>(header.size() & 0xFF);
    out += static_cast<char>(header.size() >> 8);
    out += header;
    const bool big = descr[0] == '>';
    for (double d : v) {
        char raw[8];
        size_t n = 8;
        if (descr[2] == '4') {
            const float f = static_cast<float>(d);
            std::memcpy(raw, &f, 4);
            n = 4;
        } else {
            std::memcpy(raw, &d, 8);
        }
        // The values were copied in the byte order of the machine, taken to be little-endian, so
        // only '>' needs the bytes reversed. Swapping the first half with the second does it:
        // bytes 0 and 3, then 1 and 2, for a 4-byte float.
        if (big)
            for (size_t k = 0; k < n / 2; ++k) std::swap(raw[k], raw[n - 1 - k]);
        out.append(raw, n);
    }
    return out;
}

class surface_import_test : public geometry_test {
protected:
    // Adds up the in_use marks, which are 0 or 1, over all records. A refused import has to leave
    // this sum at 0 in a scene that started empty.
    int models_in_use() const {
        int n = 0;
        for (const model& m : ascii_models) n += m.in_use;
        return n;
    }
};

// ---- Height maps ----------------------------------------------------------------------

struct height_map_case {
    const char* name;
    const char* text;
    int32_t columns, rows;
    // A sample, not the whole grid: chosen points that would come out wrong if rows and columns
    // were exchanged or a header or comment were counted as data.
    std::vector<point> points;
};

TEST_F(surface_import_test, height_maps_in_every_layout_give_heights_over_columns_and_rows) {
    // Plain layouts take the column number as x and the row number as y. In the nonuniform matrix
    // the corner 3 equals the number of value columns, so the rest of the first row gives x and
    // the first column gives y: column 2 of row 0 is x = 4, y = 10, height 3. Falling coordinates
    // keep the file's order and are not sorted, so column 0 of row 2 is x = 4, y = 10.
    const height_map_case cases[] = {
        {"blanks", "1 2 3\n4 5 6\n7 8 9.5\n", 3, 3, {{0, 0, 0, 0, 1}, {2, 1, 2, 1, 6}, {2, 2, 2, 2, 9.5f}}},
        {"tabs and crlf", "1\t2\t3\r\n4\t5\t6\r\n7\t8\t-9e-1\r\n", 3, 3, {{2, 2, 2, 2, -0.9f}}},
        {"csv with header", "a,b,c,d\n1,2,3,4\n5,6,7,8\n9,10,11,12\n", 4, 3, {{3, 0, 3, 0, 4}, {0, 2, 0, 2, 9}}},
        {"semicolons, blanks around", "1 ; 2 ; 3\n4;5;6\n7;8;+9\n", 3, 3, {{1, 1, 1, 1, 5}, {2, 2, 2, 2, 9}}},
        {"comments and blank lines", "# heights\n\n1 2 3\n4 5 6 # mid\n\n7 8 9\n", 3, 3, {{1, 2, 1, 2, 8}}},
        {"nonuniform matrix", "3 0.5 1 4\n10 1 2 3\n20 4 5 6\n30 7 8 9\n", 3, 3,
         {{0, 0, 0.5f, 10, 1}, {2, 0, 4, 10, 3}, {1, 2, 1, 30, 8}}},
        {"falling coordinates", "3 4 1 0.5\n30 1 2 3\n20 4 5 6\n10 7 8 9\n", 3, 3, {{0, 2, 4, 10, 7}}},
        // A corner that is not the column count makes the first row and column heights.
        {"ramp is no nonuniform matrix", "0 1 2\n1 2 3\n2 3 4\n", 3, 3, {{0, 0, 0, 0, 0}, {2, 2, 2, 2, 4}}},
    };
    for (const height_map_case& c : cases) {
        SCOPED_TRACE(c.name);
        imported_grid g;
        std::string reason;
        ASSERT_TRUE(read_height_map(c.text, g, &reason)) << reason;
        expect_grid(g, c.columns, c.rows, c.points);
    }
}

TEST_F(surface_import_test, height_map_values_round_through_double_as_numpy_loadtxt_then_float32) {
    // Just above the midpoint of 1 and the next float: straight to float it rounds up,
    // through double it lands on the midpoint and rounds to even, as numpy's float64
    // cast to float32 does.
    imported_grid g;
    // Floats just above 1 are about 1.19e-7 apart, so a direct conversion would give about
    // 1.00000012. The excess over the midpoint is only 1e-26, far below what a double can hold
    // near 1, and is lost in the first step. The other values merely complete a 3 x 3 grid.
    ASSERT_TRUE(read_height_map("1.00000005960464477539062501 2 3\n1 2 3\n4 5 6\n", g, nullptr));
    EXPECT_EQ(g.z[0], 1.0f);
}

// ---- Grid point lists -----------------------------------------------------------------

TEST_F(surface_import_test, point_list_rows_are_the_blocks_between_blank_lines) {
    // Two blank lines in succession end one row and do not add an empty one, and the blank line at
    // the end starts no fourth row. Comments, whether after a point or on a line of their own,
    // leave the row open. Blanks, commas and semicolons may separate the numbers, even within one
    // row.
    const char* text =
        "# x y z\n"
        "0 0 1\n1 0 2\n2 0 3\n"
        "\n\n"
        "0 1 4\n1 1 5 # inside a row\n# a whole comment line does not end the row\n2 1 6\n"
        "\n"
        "0,2,7\n1;2;8\n2 2 9\n\n";
    imported_grid g;
    std::string reason;
    ASSERT_TRUE(read_point_list(text, g, &reason)) << reason;
    expect_grid(g, 3, 3, {{0, 0, 0, 0, 1}, {2, 1, 2, 1, 6}, {1, 2, 1, 2, 8}});
}

// ---- NumPy arrays ---------------------------------------------------------------------

TEST_F(surface_import_test, npy_heights_and_coordinate_planes_in_any_order_and_byte_order) {
    // In C order element (r, c) is at 4r + c, in column order at r + 3c. Element (2, 1) is
    // therefore heights[9] and by_column[5], both 9, and all three cases must give the same grid.
    const std::vector<double> heights = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // (3, 4), C order
    // The same (3, 4) array stored column by column.
    const std::vector<double> by_column = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};
    struct npy_case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"little-endian doubles", make_npy("<f8", false, "(3, 4)", heights)},
        {"big-endian floats", make_npy(">f4", false, "(3, 4)", heights)},
        {"Fortran order", make_npy("<f8", true, "(3, 4)", by_column)},
    };
    for (const npy_case& c : cases) {
        SCOPED_TRACE(c.name);
        imported_grid g;
        std::string reason;
        ASSERT_TRUE(read_npy(c.bytes, g, &reason)) << reason;
        // The shape names rows first, so (3, 4) becomes 4 columns by 3 rows. Small whole numbers
        // are exact in either element type, which allows comparison without a tolerance.
        expect_grid(g, 4, 3, {{0, 0, 0, 0, 0}, {3, 0, 3, 0, 3}, {1, 2, 1, 2, 9}, {3, 2, 3, 2, 11}});
    }

    // Three planes of 12 values follow each other: x, y, then z. The factors 10 and 100 keep them
    // apart, so exchanged planes or axes would show: at column 3, row 1 they hold 30, 100 and 4.
    std::vector<double> planes;  // x = 10 c, y = 100 r, z = c + r
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) planes.push_back(k == 0 ? 10 * c : k == 1 ? 100 * r : c + r);
    imported_grid g;
    std::string reason;
    ASSERT_TRUE(read_npy(make_npy("<f4", false, "(3, 3, 4)", planes), g, &reason)) << reason;
    expect_grid(g, 4, 3, {{3, 1, 30, 100, 4}, {0, 2, 0, 200, 2}});
}

// ---- VTK structured grids -------------------------------------------------------------

TEST_F(surface_import_test, vtk_export_reads_back_bit_for_bit) {
    model& m = build_demo(6, 7, 5);  // the ripple
    // Two values that are easily lost on the way: a negative zero, whose sign an ordinary
    // comparison ignores, and a number so small that text with few decimals would turn it into 0.
    first_body(m).dots[3].z = -0.0f;
    first_body(m).dots[4].x = 1e-30f;
    const std::string file = write_vtk(m, "ripple");
    imported_grid g;
    std::string reason;
    ASSERT_TRUE(read_vtk(file, g, &reason)) << reason;
    ASSERT_EQ(g.columns, 8);
    ASSERT_EQ(g.rows, 6);
    const body& b = first_body(m);
    for (int32_t i = 0; i <= b.nu; ++i)
        for (int32_t j = 0; j <= b.nv; ++j) {
            // The two sides store points differently. Dots are numbered from 1 with j running
            // fastest, the grid from 0 with i running fastest. With nv = 5 and 8 columns, the
            // point i = 1, j = 2 is dot 6 * 1 + 2 + 1 = 9 and grid element 2 * 8 + 1 = 17.
            const dot& d = b.dots[(b.nv + 1) * i + j + 1];
            const size_t k = static_cast<size_t>(j * g.columns + i);
            // Compares the bytes, because == would accept 0 for -0.
            EXPECT_EQ(std::memcmp(&g.x[k], &d.x, 4), 0);
            EXPECT_EQ(std::memcmp(&g.y[k], &d.y, 4), 0);
            EXPECT_EQ(std::memcmp(&g.z[k], &d.z, 4), 0) << i << ", " << j;
        }
}

TEST_F(surface_import_test, vtk_ascii_grid_with_doubles_and_trailing_point_data) {
    // Points need not stand one to a line, the keyword may be in lower case, and the data after
    // the points must not be read as more points. The fifth point, 1 1 0.25, is column 1 of row 1,
    // since x runs fastest.
    const char* text =
        "# vtk DataFile Version 2.0\nfrom a solver\nascii\n\nDATASET STRUCTURED_GRID\nDIMENSIONS 3 3 1\n"
        "POINTS 9 double\n0 0 0  1 0 0  2 0 0\n0 1 0  1 1 0.25  2 1 0\n0 2 0  1 2 0  2 2 -1\n"
        "POINT_DATA 9\nSCALARS p float\nLOOKUP_TABLE default\n1 2 3 4 5 6 7 8 9\n";
    imported_grid g;
    std::string reason;
    ASSERT_TRUE(read_vtk(text, g, &reason)) << reason;
    expect_grid(g, 3, 3, {{1, 1, 1, 1, 0.25f}, {2, 2, 2, 2, -1}});
}

// ---- File models ----------------------------------------------------------------------

TEST_F(surface_import_test, import_fills_the_first_free_record_named_and_coloured_by_format) {
    const fs::path folder = output_folder("first_free");
    write_file(folder / "taken.csv", "1 2 3\n4 5 6\n7 8 9\n");
    write_file(folder / "my heights.tsv", "1\t2\t3\n4\t5\t6\n7\t8\t9\n");
    write_file(folder / "grid.xyz", "0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n2 1 6\n\n0 2 7\n1 2 8\n2 2 9\n");
    write_file(folder / "surface.npy", make_npy("<f8", false, "(3, 3)", {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::string problem;
    ASSERT_TRUE(import_surface_file((folder / "taken.csv").string(), &problem)) << problem;
    // Makes a gap: record 0 is free again and record 1 counts as taken, so the next three imports
    // must go to records 0, 2 and 3. An import that simply appended would put the first of them
    // elsewhere.
    release_model(ascii_models[0]);
    ascii_models[1].in_use = 1;  // as if a model file had put a model there

    struct expected {
        const char* file;
        int slot;
        const char* name;
        LONG colour;
    } cases[] = {{"my heights.tsv", 0, "my_heights", CLR_GREEN},
                 {"grid.xyz", 2, "grid", CLR_CYAN},
                 {"surface.npy", 3, "surface", CLR_YELLOW}};
    for (const expected& e : cases) {
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(import_surface_file((folder / e.file).string(), &problem)) << problem;
        const model& m = ascii_models[e.slot];
        EXPECT_EQ(m.in_use, 1);
        EXPECT_EQ(m.active, 0);
        EXPECT_EQ(m.body_axes, 1);
        // The name is the file name without its folder and extension, with the blank in "my
        // heights" turned into an underscore.
        EXPECT_STREQ(first_body(m).name, e.name);
        EXPECT_EQ(first_proj(m).colour, e.colour);
        EXPECT_EQ(first_body(m).nu, 2);
        EXPECT_EQ(first_body(m).z_max, 9);
        // Each of the 2 x 2 cells brings one line in either direction and a diagonal, 12 in all;
        // the two far sides of the grid add 2 lines each, which makes 16.
        EXPECT_EQ(first_proj(m).lines.size(), 3 * 2 * 2 + 2 + 2);
    }
    ascii_models[1].in_use = 0;
}

TEST_F(surface_import_test, import_into_a_full_scene_is_refused_and_changes_nothing) {
    const fs::path folder = output_folder("full");
    write_file(folder / "h.csv", "1 2 3\n4 5 6\n7 8 9\n");
    // Only the marks are set and no record gets any points, so the empty dots checked below show
    // that the refused import wrote into none of them. The marks are taken back at the end because
    // no models stand behind them.
    for (model& m : ascii_models) m.in_use = 1;
    std::string problem;
    EXPECT_FALSE(import_surface_file((folder / "h.csv").string(), &problem));
    EXPECT_NE(problem.find("all 30 records"), std::string::npos) << problem;
    for (const model& m : ascii_models) EXPECT_TRUE(first_body(m).dots.empty());
    for (model& m : ascii_models) m.in_use = 0;
}

TEST_F(surface_import_test, folders_and_fifos_are_refused_without_waiting) {
    const fs::path folder = output_folder("not_regular");
    const fs::path fifo = folder / "pipe.csv";
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // here does. An import that opened the file before looking at its type would hang the test.
    // Both names carry a known extension, so the refusal cannot come from an unknown format.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "folder.npy");
    for (const fs::path& p : {fifo, folder / "folder.npy"}) {
        std::string problem;
        EXPECT_FALSE(import_surface_file(p.string(), &problem));
        EXPECT_EQ(problem, p.string() + (p == fifo ? ": is a named pipe, not a regular file" : ": is a folder, not a regular file"));
    }
    EXPECT_EQ(models_in_use(), 0);
}

TEST_F(surface_import_test, sizes_are_refused_before_anything_is_allocated) {
    // One case for each limit: too few points, one point beyond the longest side, and two sides
    // that are each allowed but give 268,435,456 points together. The last message is compared
    // only up to the amount it goes on to name.
    struct size_case {
        int64_t columns, rows;
        const char* message;
    } cases[] = {
        {2, 5, "2 x 5 points: a surface needs at least 3 points along each side"},
        {16385, 3, "16385 x 3 points: more than 16384 points along a side"},
        {16384, 16384, "16384 x 16384 points need "},
    };
    for (const size_case& c : cases) {
        std::string reason;
        EXPECT_FALSE(check_import_size(c.columns, c.rows, &reason));
        EXPECT_EQ(reason.substr(0, std::strlen(c.message)), c.message);
    }
    // The smallest grid that is accepted; the reason may be null when the caller does not want it.
    EXPECT_TRUE(check_import_size(3, 3, nullptr));
    EXPECT_TRUE(check_import_size(1000, 1000, nullptr));
}

// ---- Bad files ------------------------------------------------------------------------

struct malformed_case {
    const char* file;
    const char* message;  // what follows "<path>: "
};

TEST_F(surface_import_test, malformed_files_are_refused_with_place_and_reason) {
    // Sizes in the messages put columns first, so "5 x 2 points" is an array of shape (2, 5). Byte
    // positions count from the start of the file: the truncated array has 91 bytes of data and
    // ends at byte 219, so its data starts at 128, and with the full 96 bytes anything extra
    // starts at 224.
    const malformed_case cases[] = {
        {"ragged_rows.csv", "line 2 (row 2): 2 values where the first row has 3"},
        {"empty_field.csv", "line 2 (row 2), column 2: a missing value (empty field)"},
        {"nan_value.csv", "line 2 (row 2), column 2: \"NaN\" is not a finite number"},
        {"infinite_value.csv", "line 2 (row 2), column 2: \"inf\" is not a finite number"},
        {"value_beyond_float_range.csv", "line 2 (row 2), column 2: \"1e999\" is not a finite number"},
        {"word_among_numbers.csv", "line 2 (row 2), column 2: \"five\" is not a number"},
        {"two_rows.csv", "3 x 2 points: a surface needs at least 3 points along each side"},
        {"empty_file.csv", "the file holds no numbers"},
        {"header_only.csv", "the file holds no numbers"},
        {"ragged_rows.xyz", "line 7: row 2 (from line 5) has 2 points where the first row has 3"},
        {"two_numbers_on_a_line.xyz", "line 6: fewer than three numbers (x y z)"},
        {"four_numbers_on_a_line.xyz", "line 1: more than three numbers (x y z)"},
        {"nan_coordinate.xyz", "line 6: \"nan\" is not a finite number"},
        {"two_points_per_row.xyz", "2 x 3 points: a surface needs at least 3 points along each side"},
        {"wrong_magic.npy", "byte 0: not a NumPy array file (wrong magic number)"},
        {"truncated_data.npy", "byte 219: the data ends early: shape (3, 4) needs 96 bytes, the file has 91"},
        {"extra_bytes_after_data.npy", "byte 224: 8 bytes more than shape (3, 4) holds"},
        {"integer_elements.npy", "byte 10: the elements are not 32- or 64-bit floats"},
        {"one_dimensional.npy", "byte 8: shape (5,) is neither (rows, columns) nor (3, rows, columns)"},
        {"four_planes.npy", "byte 8: shape (4, 3, 3) is neither (rows, columns) nor (3, rows, columns)"},
        {"nan_element.npy", "byte 176: element 1, 2 is not a finite number"},
        {"two_rows.npy", "byte 8: 5 x 2 points: a surface needs at least 3 points along each side"},
        {"side_above_16384.npy", "byte 8: shape (20000, 3): more than 16384 points along a side"},
        {"no_z_array.npz", "byte 0: the archive has no array named z"},
        {"compressed_archive.npz", "z.npy is compressed (numpy.savez_compressed); save with numpy.savez"},
        {"x_of_wrong_length.npz", "x.npy, byte 8: shape (5,) fits neither z's shape nor its columns"},
        {"truncated_archive.npz", "no ZIP end record"},
        {"wrong_first_line.vtk", "line 1: not a legacy VTK file"},
        {"polydata_not_a_grid.vtk", "line 4: a POLYDATA data set; STRUCTURED_GRID is read"},
        {"two_layers.vtk", "line 5: a grid of 2 layers; one layer (nz 1) is read"},
        {"points_count_mismatch.vtk", "line 6: 8 points where DIMENSIONS gives 9"},
        {"integer_points.vtk", "line 6: points of type int; float or double are read"},
        {"ascii_points_end_early.vtk", "line 7: the points end after 3 of 9"},
        {"nan_point.vtk", "line 7: \"nan\" is not a finite number"},
        {"binary_points_end_early.vtk", "the points end early (108 bytes expected from byte"},
        {"two_points_along_x.vtk", "line 5: 2 x 3 points: a surface needs at least 3 points along each side"},
    };
    for (const malformed_case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (malformed_dir / c.file).string();
        // Reports a missing fixture as such; otherwise it would be refused too and show up as a
        // puzzling wrong message.
        ASSERT_TRUE(fs::exists(path));
        std::string problem;
        EXPECT_FALSE(import_surface_file(path, &problem));
        const std::string prefix = path + ": ";
        ASSERT_EQ(problem.substr(0, prefix.size()), prefix);
        // The search starts after the path, so words in the fixture's own name cannot satisfy it.
        // It looks for a part of the message because some expected texts stop before details that
        // follow.
        EXPECT_NE(problem.find(c.message, prefix.size()), std::string::npos) << problem;
        EXPECT_EQ(models_in_use(), 0);
    }
    // Every fixture of the corpus has its case above.
    for (const fs::directory_entry& e : fs::directory_iterator(malformed_dir)) {
        // Works in the other direction from the loop above: a fixture added to the folder without
        // a line in the table fails here instead of going untested.
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const malformed_case& c) { return name == c.file; }))
            << name << " has no expected message";
    }
}

// ---- The help's examples --------------------------------------------------------------

// The text between <pre> and </pre> of every example on a help page.
std::vector<std::string> help_examples(const std::string& page) {
    // A page that cannot be opened gives an empty text and so no examples, which the caller's
    // check of the count reports.
    std::ifstream in(fs::path(ORBALIND_HELP_DIR) / page);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    std::vector<std::string> out;
    for (size_t at = html.find("<pre>"); at != std::string::npos; at = html.find("<pre>", at + 1)) {
        // The 5 is the length of "<pre>". For "<pre>ab</pre>" the tag is at 0 and its end at 7, so
        // 7 - 0 - 5 = 2 characters are taken. The text is used as it stands in the page, with no
        // HTML entities decoded.
        std::string text = html.substr(at + 5, html.find("</pre>", at) - at - 5);
        // A line break right after <pre> is not shown.
        if (!text.empty() && text[0] == '\n') text.erase(0, 1);
        out.push_back(text);
    }
    return out;
}

TEST_F(surface_import_test, the_help_pages_examples_import_as_shown) {
    struct example {
        const char* page;
        const char* file;
        int32_t nu, nv;
        float z_max;
    } cases[] = {{"fmt_height_map.html", "hill.csv", 2, 2, 3},
                 {"fmt_height_map.html", "nonuniform.txt", 2, 2, 3},
                 {"fmt_point_list.html", "grid.xyz", 2, 2, 2},
                 {"fmt_vtk.html", "tilted.vtk", 2, 2, 2}};
    const fs::path folder = output_folder("help_examples");
    // Counts the records along with the cases: the scene starts empty, so the imports fill records
    // 0 to 3 in table order. The checks after the loop rely on this when they take record 1 for
    // the nonuniform example, and so would need changing if the table were reordered.
    int k = 0;
    for (const example& e : cases) {
        SCOPED_TRACE(e.file);
        const std::vector<std::string> examples = help_examples(e.page);
        // The height map page shows two of the examples used here, and the nonuniform one is its
        // second; the others are the first on their pages.
        const int index = std::string(e.file) == "nonuniform.txt" ? 1 : 0;
        ASSERT_GT(static_cast<int>(examples.size()), index);
        write_file(folder / e.file, examples[static_cast<size_t>(index)]);
        std::string problem;
        ASSERT_TRUE(import_surface_file((folder / e.file).string(), &problem)) << problem;
        const body& b = first_body(ascii_models[k++]);
        EXPECT_EQ(b.nu, e.nu);
        EXPECT_EQ(b.nv, e.nv);
        EXPECT_EQ(b.z_max, e.z_max);
    }
    // The nonuniform example's coordinates come from its first row and column.
    EXPECT_EQ(first_body(ascii_models[1]).x_max, 2.0f);
    // This is the telling check: with row numbers as coordinates y would start at 0, whereas x
    // would reach 2 in a grid of three columns either way.
    EXPECT_EQ(first_body(ascii_models[1]).y_min, 10.0f);
}

// ---- Formats by name and content ------------------------------------------------------

TEST_F(surface_import_test, format_comes_from_the_extension_or_else_the_content) {
    // Capitals in the extension make no difference, and only the last part of the path counts: a
    // folder called dir.npz says nothing about the file inside it.
    EXPECT_EQ(format_of_name("a/b.CSV"), surface_format::height_map);
    EXPECT_EQ(format_of_name("grid.xyz"), surface_format::point_list);
    EXPECT_EQ(format_of_name("dir.npz/file"), surface_format::unknown);
    // The last three cases mark the border between the two number formats. Three numbers on a line
    // could be either; blank lines between blocks make them a point list, and without any they are
    // a height map three columns wide. Four numbers on a line cannot be a point, so blank lines
    // there do not matter.
    struct content_case {
        const char* name;
        std::string bytes;
        surface_format format;
    } cases[] = {
        {"npy magic", make_npy("<f8", false, "(3, 3)", std::vector<double>(9, 0.0)), surface_format::npy},
        {"zip magic", std::string("PK\x03\x04", 4), surface_format::npz},
        {"vtk first line", "# vtk DataFile Version 3.0\n", surface_format::vtk},
        {"model file", "id:   0\nName: a\n", surface_format::ascii_model},
        {"point list", "0 0 1\n1 0 2\n\n0 1 3\n1 1 4\n", surface_format::point_list},
        {"three-column height map", "0 0 1\n1 0 2\n0 1 3\n", surface_format::height_map},
        {"wide height map with blank lines", "1 2 3 4\n\n5 6 7 8\n", surface_format::height_map},
    };
    for (const content_case& c : cases) EXPECT_EQ(format_of_content(c.bytes), c.format) << c.name;
}

}  // namespace
