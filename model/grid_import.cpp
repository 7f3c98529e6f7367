/*
 * Checks the size of a point grid against fixed limits and the machine's memory, and builds a
 * model from such a grid. Installation takes a free record, allocates its three arrays, fills in
 * the geometry, name, view and colour, and only then settles and reprojects the model. It repeats
 * none of the size checks: its 32-bit counts rely on check_import_size having passed.
 */
#include "model/grid_import.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lines/body_lines.h"
#include "model/ascii_format.h"
#include "model/mesh_construction.h"
#include "model/busy_pointer.h"
#include "view/projection.h"

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

std::string gigabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

uint64_t physical_memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    // When the system does not tell its memory, the largest value makes the later comparison
    // refuse nothing.
    if (pages <= 0 || page_size <= 0) return UINT64_MAX;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

// Needs b.nv set and the dots allocated, since the start of each column is worked out from nv.
void copy_points(const imported_grid& g, body& b) {
    // Dot (i, j) is number (nv + 1) i + j + 1; the grid keeps rows one after another.
    const int32_t rows = g.rows;
    for (int32_t i = 0; i < g.columns; ++i) {
        dot* column = &b.dots[(b.nv + 1) * i + 1];
        for (int32_t j = 0; j < rows; ++j) {
            // The two orders are transposed. With 4 columns and 3 rows, point i = 1, j = 2 is read
            // from index 2 * 4 + 1 = 9 and goes to dot 3 * 1 + 2 + 1 = 6.
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(g.columns) + static_cast<size_t>(i);
            column[j].x = g.x[k];
            column[j].y = g.y[k];
            column[j].z = g.z[k];
        }
    }
}

void store_bounds(body& b) {
    // The bounds start from a dot of the surface, so at least one dot must exist.
    start_bounds(b, b.dots[1]);
    for (const dot& d : b.dots) widen_bounds(b, d);
}

}  // namespace

uint64_t import_bytes_needed(int64_t columns, int64_t rows) {
    const uint64_t points = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
    // Three lines per point slightly overstates the table: 3 x 3 points count as 27 lines here,
    // while the model has 16.
    const uint64_t per_point = 3 * sizeof(float) + sizeof(dot) + sizeof(pdot) + 3 * sizeof(surf_line);
    return points * per_point;
}

bool check_import_size(int64_t columns, int64_t rows, std::string* reason) {
    const std::string size = std::to_string(columns) + " x " + std::to_string(rows) + " points";
    // Both limits are tested before any multiplication; they also turn away negative sizes, which
    // would become huge when made unsigned.
    if (columns < smallest_import_side || rows < smallest_import_side)
        return fail(reason, size + ": a surface needs at least 3 points along each side");
    if (columns > largest_import_side || rows > largest_import_side)
        return fail(reason, size + ": more than 16384 points along a side");
    const uint64_t needed = import_bytes_needed(columns, rows);
    const uint64_t memory = physical_memory();
    // This is the total memory, not what is free, so an allocation can still fail later and
    // install_imported_grid has to handle that.
    if (needed > memory)
        return fail(reason, size + " need " + gigabytes(needed) + ", more than the " + gigabytes(memory) +
                                " of memory");
    return true;
}

std::string model_name_from_path(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    // Only the last extension goes, so "a/b.tar.gz" gives "b.tar"; a dot in first place is no
    // extension, and ".heights" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    std::string name;
    for (char c : file) {
        if (name.size() == ascii_name_limit) break;
        const unsigned char u = static_cast<unsigned char>(c);
        name += (u <= ' ' || u == 0x7F) ? '_' : c;
    }
    return name.empty() ? "Imported" : name;
}

int64_t first_non_finite(const imported_grid& g) {
    // The length of z sets the range, so x and y must be at least as long.
    for (size_t k = 0; k < g.z.size(); ++k)
        if (!std::isfinite(g.x[k]) || !std::isfinite(g.y[k]) || !std::isfinite(g.z[k])) return static_cast<int64_t>(k);
    return -1;
}

int install_imported_grid(const imported_grid& g, const std::string& name, LONG colour, std::string* reason) {
    const int slot = first_free_file_slot();
    if (slot < 0) {
        fail(reason, "all 30 records for file models are in use");
        return -1;
    }
    // Opened after the slot test, so a full table shows no busy pointer; it lasts until the
    // return, reprojection included.
    busy_scope busy;
    model& m = ascii_models[slot];
    body& b = first_body(m);
    body_proj& p = first_proj(m);
    const int32_t n_dots = g.columns * g.rows;
    // Each cell brings two sides and a diagonal, and the last two terms close the far edges: 3 x 3
    // points give 3 * 2 * 2 + 2 + 2 = 16.
    const int32_t n_lines = 3 * (g.columns - 1) * (g.rows - 1) + (g.columns - 1) + (g.rows - 1);
    if (!b.dots.allocate(n_dots) || !p.pdots.allocate(n_dots) || !p.lines.allocate(n_lines)) {
        // Any of the three may have succeeded before the failure, so all are emptied and the
        // record keeps no partial model.
        b.dots.reset();
        p.pdots.reset();
        p.lines.reset();
        fail(reason, "not enough memory for a model of " + std::to_string(g.columns) + " x " + std::to_string(g.rows) +
                         " points");
        return -1;
    }
    // Cells, one fewer than points each way; set before copy_points, which reads nv.
    b.nu = g.columns - 1;
    b.nv = g.rows - 1;
    copy_points(g, b);
    store_bounds(b);
    // Clearing the whole field first removes the rest of a longer earlier name.
    std::memset(b.name, 0, sizeof b.name);
    std::memcpy(b.name, name.data(), name.size() < ascii_name_limit ? name.size() : ascii_name_limit);
    b.view = &view_state;
    for (int a = 0; a < 3; ++a) b.axes[a] = view_state.world_axes[a];
    p.colour = colour;
    settle_file_model(m);
    reproject_model(m, reprojection::full);
    return slot;
}
