// orbalind-render: draws models as the viewer does, into a PNG or SVG file, without a
// window. Status 0 on success, 2 for a bad option, input file or output path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "model/surface_formats.h"
#include "platform/raster/palette.h"
#include "platform/raster/raster_surface.h"
#include "platform/svg/svg_surface.h"
#include "platform/window_system.h"
#include "tools/orbalind_render/headless_scene.h"
#include "platform/file_paths.h"
#include "platform/large_pages.h"
#include "platform/null_window_system.h"
#include "platform/parallel_loops.h"
#include "platform/raster/outline_font.h"
#include "platform/raster/png_file.h"
#include "tools/orbalind_render/render_options.h"

namespace {

constexpr int status_bad_use = 2;

int refuse(const std::string& problem) {
    std::fprintf(stderr, "orbalind-render: %s\n", problem.c_str());
    return status_bad_use;
}

// Whether a file could be written at `path`, asked before anything is written at all.
bool writable_path(const std::string& option, const std::string& path, std::string& problem) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        problem = option + " " + path + ": is a folder";
        return false;
    }
    const std::string folder = folder_of(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problem = option + " " + path + ": the folder " + folder + " does not exist";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        problem = option + " " + path + ": the folder " + folder + " is not writable";
        return false;
    }
    return true;
}

bool write_replacing(const std::string& path, const std::string& data, std::string& problem) {
    std::string reason;
    if (write_file_replacing(path, data, &reason)) return true;
    problem = "cannot write " + path + ": " + reason;
    return false;
}

// The scene built and drawn on `surface`: the picture's bytes by `finish`, and the
// model file's text when one is asked for.
template <typename Surface, typename Finish>
bool render_on(Surface& surface, const render_options& o, Finish&& finish, std::string& picture, std::string& dat,
               std::string& problem) {
    // The label font is looked up while the models are built: the font library's start-up
    // costs as much as building a small mesh, and nothing else touches fonts meanwhile.
    std::thread font_lookup([] { find_outline_font("Tms Rmn"); });
    const bool built = build_scene(o, surface, problem, [&] { font_lookup.join(); });
    if (font_lookup.joinable()) font_lookup.join();
    if (!built) return false;
    if (!o.dat_output.empty()) dat = write_ascii_models();
    if (o.picture_output.empty()) return true;
    draw_scene(o.view);
    return finish(surface, picture, problem);
}

// The picture's surface lives until the process ends, and so is never freed: its pages
// go back to the system with the rest of the process (see end_process).
std::unique_ptr<raster_surface> kept_raster;
std::unique_ptr<svg_surface> kept_svg;

bool render(const render_options& o, std::string& picture, std::string& dat, std::string& problem) {
    if (o.format == picture_format::svg) {
        kept_svg = std::make_unique<svg_surface>(o.width, o.height);
        svg_surface& surface = *kept_svg;
        return render_on(surface, o, [](svg_surface& s, std::string& bytes, std::string&) {
            bytes = s.document();
            return true;
        }, picture, dat, problem);
    }
    kept_raster = std::make_unique<raster_surface>(o.width, o.height);
    raster_surface& surface = *kept_raster;
    return render_on(surface, o, [](raster_surface& s, std::string& bytes, std::string& why) {
        std::string reason;
        if (encode_png(s, bytes, &reason)) return true;
        why = "cannot encode the picture: " + reason;
        return false;
    }, picture, dat, problem);
}

uint32_t palette_rgb(LONG colour) { return palette_pixel(colour) & 0xFFFFFF; }

// The mesh file's bytes, made before any file is written, so that a model the format
// cannot hold leaves nothing written.
bool encode_mesh(const render_options& o, std::string& bytes, std::string& problem) {
    const obj_faces faces = o.obj_triangles ? obj_faces::triangles : obj_faces::quadrilaterals;
    std::string reason;
    if (encode_models(active_models_to_export(), format_of_name(o.export_output), faces, palette_rgb, bytes, &reason))
        return true;
    problem = "--export " + o.export_output + ": " + reason;
    return false;
}

// Ends the process with `status` once its output is out. The files are written and
// closed by then; what is left in memory (the picture, the meshes, the line tables, the
// fonts) goes back to the system whole, without the destructors freeing it piece by piece.
[[noreturn]] void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

int run(int argc, char** argv) {
    render_options options;
    std::string problem;
    switch (parse_render_options(argc, argv, options, problem)) {
    case parse_outcome::help: std::fputs(render_usage, stdout); return 0;
    case parse_outcome::fault: return refuse(problem);
    case parse_outcome::run: break;
    }
    if (!options.picture_output.empty() && !writable_path("-o", options.picture_output, problem))
        return refuse(problem);
    if (!options.dat_output.empty() && !writable_path("--write-dat", options.dat_output, problem))
        return refuse(problem);
    if (!options.export_output.empty() && !writable_path("--export", options.export_output, problem))
        return refuse(problem);

    if (options.threads > 0) set_thread_count(options.threads);
    null_window_system windows;
    install_window_system(&windows);
    std::string picture, dat;
    const bool rendered = render(options, picture, dat, problem);
    scene.hps = nullptr;
    if (!rendered) return refuse(problem);
    std::string mesh;
    if (!options.export_output.empty() && !encode_mesh(options, mesh, problem)) return refuse(problem);

    if (!options.dat_output.empty() && !write_replacing(options.dat_output, dat, problem)) return refuse(problem);
    if (!options.export_output.empty() && !write_replacing(options.export_output, mesh, problem))
        return refuse(problem);
    if (!options.picture_output.empty() && !write_replacing(options.picture_output, picture, problem))
        return refuse(problem);
    return 0;
}

}  // namespace

// Room on large pages for the models, the picture and the tables of a 999 x 999 pass.
constexpr size_t heap_reach = size_t{256} << 20;

int main(int argc, char** argv) {
    heap_on_large_pages(heap_reach);
    end_process(run(argc, argv));
}
