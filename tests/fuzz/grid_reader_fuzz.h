// What every surface reader must hold to on arbitrary bytes: a refusal always says why;
// a grid it accepts has 3 to 16384 points along each side, three coordinate arrays of
// exactly that many points and only finite values; and a small accepted grid becomes a
// file model with the arrays of its grid, which is released again so that inputs do
// not see each other.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/grid_import.h"
#include "model/model.h"
#include "platform/null_window_system.h"
#include "platform/pm_constants.h"
#include "view/observer.h"
#include "view/projection.h"

namespace grid_fuzz {

[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "surface reader fuzz: %s\n", what);
    std::abort();
}

inline null_window_system& window_system() {
    static null_window_system ws;
    return ws;
}

inline void start_scene() {
    install_window_system(&window_system());
    init_models();
    set_default_observer();
    setup_world_axes();
}

// Installs grids up to this many points, so that a run stays quick.
constexpr int64_t installed_points = 4096;

using reader_fn = bool (*)(std::string_view, imported_grid&, std::string*);

inline void check_reader(reader_fn read, const uint8_t* data, size_t size) {
    imported_grid g;
    std::string reason;
    if (!read(std::string_view(reinterpret_cast<const char*>(data), size), g, &reason)) {
        if (reason.empty()) fault("a refused input gives no reason");
        return;
    }
    if (g.columns < smallest_import_side || g.rows < smallest_import_side || g.columns > largest_import_side ||
        g.rows > largest_import_side)
        fault("an accepted grid has a side outside 3..16384");
    const size_t n = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    if (g.x.size() != n || g.y.size() != n || g.z.size() != n) fault("the coordinate arrays do not match the grid");
    if (first_non_finite(g) >= 0) fault("an accepted grid holds a value that is not finite");
    if (static_cast<int64_t>(n) > installed_points) return;
    const int slot = install_imported_grid(g, "fuzz", CLR_GREEN, &reason);
    if (slot < 0) fault("a small grid could not be installed");
    model& m = ascii_models[slot];
    if (first_body(m).dots.size() != static_cast<int32_t>(n) || first_proj(m).pdots.size() != static_cast<int32_t>(n))
        fault("the model lacks the dots of its grid");
    release_model(m);
}

}  // namespace grid_fuzz
