// Sections: formats by name and by content; reading a file; import; export.
#include "model/surface_formats.h"

#include <cctype>
#include <new>

#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/grid_import.h"
#include "model/height_map_format.h"
#include "model/npy_format.h"
#include "model/number_fields.h"
#include "model/point_list_format.h"
#include "model/stl_format.h"
#include "model/text_stream.h"
#include "model/vtk_format.h"
#include "platform/pm_constants.h"

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// ---- Formats by name and by content -------------------------------------------------

std::string lower_extension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "runs.v2/grid" has no extension,
    // while "grid.tar.GZ" gives "gz".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext(path.substr(dot + 1));
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// What format detection reads of a file.
constexpr size_t sniff_size = 1 << 16;

// substr stops at the end of bytes, so a file shorter than the prefix simply compares unequal.
bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Data lines of three fields with a blank line between two of them.
bool looks_like_point_list(std::string_view text) {
    line_cursor in{text.substr(0, 1 << 16), 0, 0};
    std::string_view line;
    // A blank line after data sets pending_blank, and the next data line turns that into
    // blank_between. Blank lines only at the start or the end therefore prove nothing, and a
    // comment line does not count as blank.
    bool blank_between = false, seen_data = false, pending_blank = false;
    int lines = 0;
    while (next_line(in, line) && lines < 2000) {
        const std::string_view data = strip_comment(line);
        if (data.empty()) {
            if (line.find('#') == std::string_view::npos) pending_blank = seen_data;
            continue;
        }
        // The last line of the sample may be cut short.
        if (in.pos >= in.text.size() && text.size() > in.text.size()) break;
        field_splitter fields(data);
        std::string_view field;
        int count = 0;
        while (fields.next(field)) ++count;
        // Fields are counted, not read as numbers. Three fields on every line could as well be a
        // height map of three columns, which is why the blank line between rows is asked for too.
        if (count != 3) return false;
        blank_between = blank_between || pending_blank;
        seen_data = true;
        ++lines;
    }
    return blank_between;
}

// ---- Import -------------------------------------------------------------------------

bool read_grid(surface_format format, std::string_view bytes, imported_grid& grid, std::string* reason) {
    switch (format) {
    case surface_format::height_map: return read_height_map(bytes, grid, reason);
    case surface_format::point_list: return read_point_list(bytes, grid, reason);
    case surface_format::npy: return read_npy(bytes, grid, reason);
    case surface_format::npz: return read_npz(bytes, grid, reason);
    case surface_format::vtk: return read_vtk(bytes, grid, reason);
    default: break;
    }
    // Model files would end here as well, as import_surface sends them to import_ascii_models
    // before; so do the formats that are written but not read.
    return fail(reason, "not a surface format that can be imported");
}

// Whether the first word that is not in a comment reads as a number.
bool starts_with_number(std::string_view text) {
    line_cursor in{text.substr(0, 1 << 16), 0, 0};
    std::string_view line, field;
    while (next_line(in, line)) {
        const std::string_view data = strip_comment(line);
        if (data.empty()) continue;
        field_splitter fields(data);
        float value = 0;
        // The first line with data decides. An empty field, "nan" and 1e39 count as numbers here,
        // since read_number has other statuses for them; a heading such as "x y z" does not.
        return fields.next(field) && read_number(field, value) != number_status::not_a_number;
    }
    return false;
}

// The extension's format, or the content's where the extension does not settle it. A
// .dat file is a model file unless it holds another format's magic or starts with numbers.
surface_format settled_format(const std::string& path, std::string_view bytes) {
    // An extension that names a format other than the model file's wins over the content: a .csv
    // file is a height map whatever it holds.
    const surface_format by_name = format_of_name(path);
    if (by_name != surface_format::unknown && by_name != surface_format::ascii_model && lower_extension(path) != "txt")
        return by_name;
    const surface_format by_content = format_of_content(bytes);
    const bool text_surface = by_content == surface_format::height_map || by_content == surface_format::point_list;
    // format_of_content falls back to height_map for text it does not know, so without this test a
    // .dat file that opens with a word would be taken for a surface. One that opens with "1 2 3"
    // goes on to the format found.
    if (by_name == surface_format::ascii_model && text_surface && !starts_with_number(bytes))
        return surface_format::ascii_model;
    return by_content;
}

bool import_ascii_models(const std::string& path, std::string* reason) {
    return read_ascii_file(path, reason) == ascii_file_outcome::read;
}

// ---- Export -------------------------------------------------------------------------

std::string demo_name(int block) { return "Demo#" + std::to_string(block + 1); }

// Declared ahead because import_surface_file calls it before its definition in the reopened
// unnamed namespace.
bool import_surface(const std::string& path, std::string* problem);

}  // namespace

surface_format format_of_name(std::string_view path) {
    const std::string ext = lower_extension(path);
    // obj, stl and ply are listed for export; read_grid refuses them.
    static const std::pair<const char*, surface_format> table[] = {
        {"dat", surface_format::ascii_model}, {"csv", surface_format::height_map}, {"tsv", surface_format::height_map},
        {"xyz", surface_format::point_list},  {"npy", surface_format::npy},        {"npz", surface_format::npz},
        {"vtk", surface_format::vtk},         {"obj", surface_format::obj},        {"stl", surface_format::stl},
        {"ply", surface_format::ply}};
    for (const auto& [name, format] : table)
        if (ext == name) return format;
    return surface_format::unknown;
}

// Magic bytes are tried first; the VTK one has to come before the text tests, to which its opening
// line is a comment. Whatever is left, an empty file included, is called a height map, so the
// result is never unknown.
surface_format format_of_content(std::string_view bytes) {
    if (starts_with(bytes, "\x93NUMPY")) return surface_format::npy;
    // The second signature is that of an archive without members, which is thus left to read_npz
    // to judge.
    if (starts_with(bytes, "PK\x03\x04") || starts_with(bytes, "PK\x05\x06")) return surface_format::npz;
    if (starts_with(bytes, "# vtk DataFile")) return surface_format::vtk;
    text_stream in;
    in.text = bytes.substr(0, 256);
    std::string_view word;
    if (next_word(in, word) && word == "id:") return surface_format::ascii_model;
    return looks_like_point_list(bytes) ? surface_format::point_list : surface_format::height_map;
}

LONG import_colour(surface_format format) {
    switch (format) {
    case surface_format::height_map: return CLR_GREEN;
    case surface_format::point_list: return CLR_CYAN;
    case surface_format::npy:
    case surface_format::npz: return CLR_YELLOW;
    case surface_format::vtk: return CLR_PINK;
    default: break;
    }
    // import_surface asks for a colour after read_grid has succeeded, so it does not come to this
    // one.
    return CLR_BROWN;
}

bool import_surface_file(const std::string& path, std::string* problem) {
    try {
        // The file's bytes and the grid are both allocated below this call, so one handler covers
        // them; exceptions other than bad_alloc pass through to the caller.
        return import_surface(path, problem);
    } catch (const std::bad_alloc&) {
        return fail(problem, path + ": not enough memory to read the file");
    }
}

surface_format file_format(const std::string& path) {
    input_file file;
    // No reason is asked for: a file that cannot be opened is just unknown here, and
    // import_surface then takes its message from read_whole_file.
    if (!open_regular_file(path, file, nullptr)) return surface_format::unknown;
    std::string start(sniff_size, '\0');
    const int64_t n = read_some(file.fd(), start.data(), start.size());
    if (n < 0) return surface_format::unknown;
    // Cut to the bytes read, or the zeros filling the rest would count as content.
    start.resize(static_cast<size_t>(n));
    return settled_format(path, start);
}

namespace {

bool import_surface(const std::string& path, std::string* problem) {
    std::string bytes, reason;
    // Model files are read piece by piece; only the other formats are read whole.
    if (file_format(path) == surface_format::ascii_model) {
        if (import_ascii_models(path, &reason)) return true;
        return fail(problem, path + ": " + reason);
    }
    if (!read_whole_file(path, bytes, &reason)) return fail(problem, path + ": " + reason);
    // Settled again on the whole content, because looks_like_point_list drops a last line that may
    // be cut short only when it is given more text than its own 65536-byte sample.
    const surface_format format = settled_format(path, bytes);
    // Asked before parsing, so that a full store is reported without reading the grid first.
    if (first_free_file_slot() < 0) return fail(problem, path + ": all 30 records for file models are in use");
    imported_grid grid;
    if (!read_grid(format, bytes, grid, &reason)) return fail(problem, path + ": " + reason);
    bytes.clear();
    // clear alone would keep the memory allocated while install_imported_grid runs; the grid is
    // filled by now and the text has no further use.
    bytes.shrink_to_fit();
    if (install_imported_grid(grid, model_name_from_path(path), import_colour(format), &reason) < 0)
        return fail(problem, path + ": " + reason);
    return true;
}

}  // namespace

bool encode_models(const std::vector<named_model>& models, surface_format format, obj_faces faces,
                   colour_rgb_fn rgb_of, std::string& bytes, std::string* reason) {
    // bytes is set on success only. faces matters to OBJ alone and rgb_of to PLY alone.
    switch (format) {
    case surface_format::obj: bytes = write_obj(models, faces); return true;
    case surface_format::stl: bytes = write_stl(models); return true;
    case surface_format::ply: bytes = write_ply(models, rgb_of); return true;
    case surface_format::vtk:
        // An empty list is refused as well, so models[0] below exists.
        if (models.size() != 1)
            return fail(reason, "a VTK structured grid file holds one model; " + std::to_string(models.size()) +
                                    " are active");
        bytes = write_vtk(*models[0].m, models[0].name);
        return true;
    default: break;
    }
    return fail(reason, "the extension names no export format (.obj, .stl, .ply or .vtk)");
}

// The entries point into demo_models and ascii_models instead of copying, so they hold only while
// those models stay in place.
std::vector<named_model> active_models_to_export() {
    std::vector<named_model> out;
    int block = 0;
    for (const model& m : demo_models)
        if (is_active(m)) out.push_back({&m, demo_name(block++)});
    for (const model& m : ascii_models)
        if (is_active(m)) {
            // Active models share one count, named or not. After two active demo models, a file
            // model named "Ring" keeps its name but uses up number 3, and an unnamed one after it
            // becomes "Demo#4".
            out.push_back({&m, first_body(m).name[0] ? std::string(first_body(m).name) : demo_name(block)});
            ++block;
        }
    return out;
}

bool export_active_models(const std::string& path, obj_faces faces, colour_rgb_fn rgb_of, std::string* problem) {
    const std::vector<named_model> models = active_models_to_export();
    if (models.empty()) return fail(problem, path + ": no active model to export");
    std::string bytes, reason;
    // The || stops at a failed encoding, so nothing is written to path when the format or the
    // number of models is refused. The extension alone picks the format.
    if (!encode_models(models, format_of_name(path), faces, rgb_of, bytes, &reason) ||
        !write_file_replacing(path, bytes, &reason))
        return fail(problem, path + ": " + reason);
    return true;
}
