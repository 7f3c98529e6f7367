/*
 * Turns the argument vector into a render_options value or a one-line complaint.
 * parse_render_options walks the arguments and sorts each name with is_flag and takes_value. It
 * sets flags itself and hands an option with a value to apply, which converts the text through the
 * small parsers and checks its range. Everything collects in a local render_options that is moved
 * to the caller only when the whole line is accepted, so the helpers may leave half-written fields
 * behind when they fail.
 */
#include "tools/orbalind_render/render_options.h"

#include "platform/parallel_loops.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// The ranges and defaults here are plain text, not built from the constants. A change to
// smallest_grid, largest_picture or a default in render_options has to be repeated here by hand.
const char* const render_usage =
    "Usage: orbalind-render [OPTION]... -o OUT.png|OUT.svg\n"
    "Draws models as the viewer draws them, into a PNG or SVG picture, without a window.\n"
    "\n"
    "What to draw (at least one):\n"
    "  --model N              demo surface N, 1 to 7 (1 flat square, 2 cylinder, 3 sphere,\n"
    "                         4 wavy ring, 5 spiral shell, 6 step of revolution, 7 ripple);\n"
    "                         may be repeated\n"
    "  --input FILE           the models of an ASCII model file (.dat), or a surface imported\n"
    "                         from a height map (.csv, .tsv), a grid point list (.xyz), a\n"
    "                         NumPy array (.npy, .npz) or a VTK structured grid (.vtk); the\n"
    "                         format follows the extension, or the content for .dat, .txt and\n"
    "                         others; may be repeated. A model whose record number an earlier\n"
    "                         file took goes to the first free record; 30 models from files at most\n"
    "\n"
    "Demo surfaces:\n"
    "  --region UMIN,UMAX,VMIN,VMAX\n"
    "                         parameter rectangle (default -3.142,3.142,-3.142,3.142)\n"
    "  --grid NU,NV           grid intervals along u and v, 2 to 999 (default 20,20)\n"
    "\n"
    "View (applies to every model):\n"
    "  --eye ANGLE,PHI,THETA,DIST\n"
    "                         viewing angle (above 0 and below 90 degrees), direction angles\n"
    "                         phi and theta (degrees) and screen distance (default 20,30,70,150)\n"
    "  --view wire|hidden|covered|contour|shaded\n"
    "                         wire frame, hidden-line view, covered surfaces, the wire frame\n"
    "                         with its visual-bound contour, or covered surfaces lit, each pixel\n"
    "                         showing the nearest surface (default wire)\n"
    "  --colours model|height covered and lit surfaces in their model's colour, or coloured by\n"
    "                         height through the colour map with a colour bar (default model)\n"
    "  --colour-map viridis|cividis|grey\n"
    "                         the colour map of --colours height (default viridis)\n"
    "  --smooth               lines, cell edges, text and the edges of lit surfaces drawn\n"
    "                         without stair steps\n"
    "  --box wire|solid       bounding wire box with face grids, or solid box faces\n"
    "  --labels               coordinate labels on the box (a wire box unless --box is given)\n"
    "  --no-body-axes         leave out the body axes of each model\n"
    "  --no-world-axes        leave out the world axes\n"
    "  --size WxH             picture size in pixels, 8 to 8192 each (default 1024x768)\n"
    "\n"
    "Output (at least one):\n"
    "  -o OUT.png|OUT.svg     the picture; the format follows the extension\n"
    "  --write-dat OUT.dat    the models as an ASCII model file, as the viewer's ASCII output\n"
    "  --export FILE          the models as a mesh for other programs, as the viewer's Export:\n"
    "                         .obj (Wavefront OBJ), .stl (binary STL), .ply (binary PLY) or\n"
    "                         .vtk (VTK structured grid, one model only)\n"
    "  --obj-triangles        OBJ faces as the triangles along the chosen diagonals instead of\n"
    "                         the grid's quadrilaterals\n"
    "\n"
    "  --threads N            threads for building and drawing, 1 to 256 (default\n"
    "                         ORBALIND_THREADS, else the machine's cores, at most 16);\n"
    "                         the picture is the same for any number\n"
    "  -h, --help             this text\n"
    "\n"
    "A bad option or input file prints one line naming the problem on standard error and\n"
    "ends with status 2; nothing is written then. Files are replaced only once complete.\n";

namespace {

// Returns false in every case, so a failing check can store its message and leave apply in one
// return statement.
bool fault(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

std::string quoted(std::string_view v) {
    std::string text;
    text.reserve(v.size() + 2);
    text += '"';
    text += v;
    text += '"';
    return text;
}

// Accepts the text only if all of it is one finite number; `out` keeps its value otherwise.
// from_chars ignores the locale, so the decimal sign is a point everywhere, which leaves the comma
// free as the list separator.
bool parse_float(std::string_view text, float& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a leading minus but no plus, so a plus is stepped over here.
    if (first < last && *first == '+') ++first;
    float value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars stops at the first character it can't use and still reports success, so "20deg"
    // is caught only by comparing ptr with the end. It also reads "inf" and "nan" as values, which
    // isfinite turns away.
    if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Works as parse_float does, for decimal integers. "2.5" fails because reading stops at the point,
// and 3000000000 fails with a range error instead of wrapping around.
bool parse_int(std::string_view text, int& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') ++first;
    int value = 0;
    const auto result = std::from_chars(first, last, value);
    if (first == last || result.ec != std::errc() || result.ptr != last) return false;
    out = value;
    return true;
}

// Splits `text` at `separator` into exactly `count` non-empty pieces.
bool split(std::string_view text, char separator, size_t count, std::vector<std::string_view>& parts) {
    parts.clear();
    size_t start = 0;
    // Each separator closes one piece and the rest of the text forms the last, so n separators
    // give n + 1 pieces. "1,,3" gives "1", "" and "3": the count of three is right, but the empty
    // piece makes the result false. The pieces are views into `text` and live no longer than it
    // does.
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts.size() == count && std::none_of(parts.begin(), parts.end(), [](auto p) { return p.empty(); });
}

// `out` needs room for `count` floats. A bad piece stops the loop with the earlier ones already
// stored, so callers pass a scratch array and copy it only on success.
bool parse_floats(std::string_view text, size_t count, float* out) {
    std::vector<std::string_view> parts;
    if (!split(text, ',', count, parts)) return false;
    for (size_t i = 0; i < count; ++i)
        if (!parse_float(parts[i], out[i])) return false;
    return true;
}

// Both limits are inclusive and hold for both numbers. `a` and `b` are written before the range
// check, so after a false result they may hold values outside it.
bool parse_int_pair(std::string_view text, char separator, int lowest, int highest, int& a, int& b) {
    std::vector<std::string_view> parts;
    if (!split(text, separator, 2, parts) || !parse_int(parts[0], a) || !parse_int(parts[1], b)) return false;
    return a >= lowest && a <= highest && b >= lowest && b <= highest;
}

// Only `text` is folded to lower case, so `tail` must be given in lower case: "Plot.PNG" matches
// ".png". The folding covers the letters A to Z alone.
bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = text[text.size() - tail.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != tail[i]) return false;
    }
    return true;
}

// One option with its value, if it takes one.
bool apply(std::string_view name, std::string_view value, render_options& o, std::string& problem) {
    // Expects a name that takes_value has accepted. A name without a branch here falls through to
    // the final return and counts as success, so the two lists must change together.
    if (name == "--model") {
        int n = 0;
        if (!parse_int(value, n) || n < 1 || n > 7)
            return fault(problem, "--model needs a number from 1 to 7, not " + quoted(value));
        // A repeated surface keeps its first place: 3, 1, 3 gives 3, 1.
        if (std::find(o.models.begin(), o.models.end(), n) == o.models.end()) o.models.push_back(n);
    } else if (name == "--input") {
        // The name is stored without looking at the file, and a repeated name is kept, unlike a
        // repeated --model.
        o.inputs.emplace_back(value);
    } else if (name == "--region") {
        float r[4];
        if (!parse_floats(value, 4, r))
            return fault(problem, "--region needs four numbers UMIN,UMAX,VMIN,VMAX, not " + quoted(value));
        o.u_min = r[0], o.u_max = r[1], o.v_min = r[2], o.v_max = r[3];
    } else if (name == "--grid") {
        if (!parse_int_pair(value, ',', smallest_grid, largest_grid, o.nu, o.nv))
            return fault(problem, "--grid needs NU,NV, two whole numbers from 2 to 999, not " + quoted(value));
    } else if (name == "--eye") {
        float e[4];
        if (!parse_floats(value, 4, e))
            return fault(problem, "--eye needs four numbers ANGLE,PHI,THETA,DIST, not " + quoted(value));
        // The tangent of the viewing angle gives the view half width in update_view_half_width. It
        // is zero at 0 degrees and grows without bound towards 90, so both ends are excluded. The
        // other three numbers need only be finite.
        if (!(e[0] > 0 && e[0] < 90))
            return fault(problem, "--eye: the viewing angle must lie between 0 and 90 degrees, not " +
                                      quoted(value.substr(0, value.find(','))));
        o.view_angle = e[0], o.phi = e[1], o.theta = e[2], o.screen_dist = e[3];
    } else if (name == "--view") {
        if (value == "wire") o.view = mesh_view::wire;
        else if (value == "hidden") o.view = mesh_view::hidden;
        else if (value == "covered") o.view = mesh_view::covered;
        else if (value == "contour") o.view = mesh_view::contour;
        else if (value == "shaded") o.view = mesh_view::shaded;
        else return fault(problem, "--view needs wire, hidden, covered, contour or shaded, not " + quoted(value));
        // Set on every --view, not just for shaded, so that a later --view wire also clears the
        // flag an earlier --view shaded left.
        o.style.shaded = o.view == mesh_view::shaded;
    } else if (name == "--colours") {
        if (value == "model") o.style.colours = colour_source::model;
        else if (value == "height") o.style.colours = colour_source::height;
        else return fault(problem, "--colours needs model or height, not " + quoted(value));
    } else if (name == "--colour-map") {
        if (value == "viridis") o.style.colour_map = colour_map_kind::viridis;
        else if (value == "cividis") o.style.colour_map = colour_map_kind::cividis;
        else if (value == "grey") o.style.colour_map = colour_map_kind::grey;
        else return fault(problem, "--colour-map needs viridis, cividis or grey, not " + quoted(value));
    } else if (name == "--box") {
        if (value == "wire") o.box = box_style::wire;
        else if (value == "solid") o.box = box_style::solid;
        else return fault(problem, "--box needs wire or solid, not " + quoted(value));
    } else if (name == "--size") {
        if (!parse_int_pair(value, 'x', smallest_picture, largest_picture, o.width, o.height))
            return fault(problem, "--size needs WxH, two whole numbers from 8 to 8192, not " + quoted(value));
    } else if (name == "--threads") {
        // Zero is the field's default and stands for no choice made, so it can't be asked for
        // explicitly.
        if (!parse_int(value, o.threads) || o.threads < 1 || o.threads > max_thread_count)
            return fault(problem, "--threads needs a whole number from 1 to " + std::to_string(max_thread_count) +
                                      ", not " + quoted(value));
    } else if (name == "--write-dat") {
        // An empty dat_output means that no model file is wanted, so an empty name would pass for
        // an option never given.
        if (value.empty()) return fault(problem, "--write-dat needs a file name");
        o.dat_output = value;
    } else if (name == "--export") {
        if (!ends_with_ignoring_case(value, ".obj") && !ends_with_ignoring_case(value, ".stl") &&
            !ends_with_ignoring_case(value, ".ply") && !ends_with_ignoring_case(value, ".vtk"))
            return fault(problem, "--export needs a file name ending in .obj, .stl, .ply or .vtk, not " + quoted(value));
        o.export_output = value;
    } else if (name == "-o" || name == "--output") {
        // Format and file name are set by the same option, so with several -o the last one decides
        // both: a.png followed by b.svg leaves svg and b.svg.
        if (ends_with_ignoring_case(value, ".png")) o.format = picture_format::png;
        else if (ends_with_ignoring_case(value, ".svg")) o.format = picture_format::svg;
        else return fault(problem, "-o needs a file name ending in .png or .svg, not " + quoted(value));
        o.picture_output = value;
    }
    return true;
}

// Lists the names that apply has a branch for; a name absent from here is reported as unknown
// before apply sees it.
bool takes_value(std::string_view name) {
    for (std::string_view known : {"--model", "--input", "--region", "--grid", "--eye", "--view", "--box", "--size",
                                   "--threads", "--write-dat", "--export", "-o", "--output", "--colours",
                                   "--colour-map"})
        if (name == known) return true;
    return false;
}

// Each name here needs its own branch in parse_render_options, because the last else there treats
// whatever is left as --no-world-axes.
bool is_flag(std::string_view name) {
    for (std::string_view known :
         {"--labels", "--no-body-axes", "--no-world-axes", "--obj-triangles", "--smooth", "--help", "-h"})
        if (name == known) return true;
    return false;
}

}  // namespace

// Reading stops at the first fault. `out` is assigned only for `run`; with `help` or `fault` it
// keeps what the caller had in it.
parse_outcome parse_render_options(int argc, const char* const* argv, render_options& out, std::string& problem) {
    render_options o;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg, value;
        bool inline_value = false;
        // Only names with two dashes may carry their value after an equals sign; "-o=a.png" stays
        // whole and is reported as unknown. The cut is at the first sign, so "--input=a=b.dat"
        // names the file "a=b.dat".
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
            inline_value = true;
        }
        if (is_flag(name)) {
            if (inline_value) {
                problem = std::string(name) + " takes no value";
                return parse_outcome::fault;
            }
            if (name == "--help" || name == "-h") help = true;
            else if (name == "--labels") o.labels = true;
            else if (name == "--no-body-axes") o.body_axes = false;
            else if (name == "--obj-triangles") o.obj_triangles = true;
            else if (name == "--smooth") o.style.smooth = true;
            else o.world_axes = false;
            continue;
        }
        if (!takes_value(name)) {
            problem = arg.starts_with("-") ? "unknown option " + std::string(name)
                                           : "unexpected argument " + quoted(arg) + " (options start with -)";
            return parse_outcome::fault;
        }
        if (!inline_value) {
            if (i + 1 >= argc) {
                problem = std::string(name) + " needs a value";
                return parse_outcome::fault;
            }
            // The next argument is taken as it stands, even with a leading dash, since "--region
            // -1,1,-1,1" needs that. The increment keeps the loop from reading it again as an
            // option.
            value = argv[++i];
        }
        if (!apply(name, value, o, problem)) return parse_outcome::fault;
    }
    // Checked after the loop, so a bad option anywhere on the line wins over --help, but before
    // the checks below, so --help alone is enough.
    if (help) return parse_outcome::help;
    if (o.models.empty() && o.inputs.empty()) {
        problem = "nothing to draw: give --model N or --input FILE";
        return parse_outcome::fault;
    }
    if (o.picture_output.empty() && o.dat_output.empty() && o.export_output.empty()) {
        problem = "nowhere to write: give -o OUT.png, -o OUT.svg, --write-dat OUT.dat or --export FILE";
        return parse_outcome::fault;
    }
    // Done once all options are read, so the order of --labels and --box doesn't matter and an
    // explicit solid box stays solid.
    if (o.labels && o.box == box_style::none) o.box = box_style::wire;
    out = std::move(o);
    return parse_outcome::run;
}
