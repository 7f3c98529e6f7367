/*
 * Turns models into text blocks and text blocks back into models. Reading runs from
 * read_ascii_file through read_ascii_blocks, which calls read_block until a block ends the text or
 * fails; read_block picks a slot, has read_ascii_model fill it and then reprojects it.
 * read_ascii_model checks the counts before allocating, undoes its mesh on a fault, and leaves the
 * derived data and the in_use mark to settle_file_model. Writing goes over the demo slots and then
 * the ASCII slots, appending to one string. Both directions work on the shared model tables, and
 * settling also reads the current eye and view state.
 */
#include "model/ascii_format.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "lines/body_lines.h"
#include "model/busy_pointer.h"
#include "model/colour_names.h"
#include "model/file_io.h"
#include "model/mesh_construction.h"
#include "view/projection.h"

namespace {

// "%10f": six decimals, right-aligned in at least ten characters.
void append_real(std::string& out, float value) {
    // The longest float needs 47 characters in this form (sign, 39 digits, point, 6 decimals), so
    // 64 suffice and the conversion's error code is not consulted. 1.5 becomes "1.500000", padded
    // with two spaces.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    const size_t length = static_cast<size_t>(result.ptr - digits);
    if (length < 10) out.append(10 - length, ' ');
    out.append(digits, length);
}

void append_point(std::string& out, float x, float y, float z) {
    append_real(out, x);
    out += ' ';
    append_real(out, y);
    out += ' ';
    append_real(out, z);
    out += '\n';
}

void append_block(std::string& out, const model& m, int block, bool is_demo) {
    const body& b = first_body(m);
    out += "id:   " + std::to_string(block) + "\n";
    out += "Name: ";
    // A demo model is named by its place in the output, not by its slot: block 0 is "Demo#1".
    out += is_demo ? "Demo#" + std::to_string(block + 1) : std::string(b.name);
    out += "\nColor: ";
    out += colour_name(first_proj(m).colour);
    out += '\n';
    // The text holds point counts, one more than the cell counts nu and nv; read_ascii_model
    // subtracts the one again.
    out += std::to_string(b.nu + 1);
    out += ' ';
    out += std::to_string(b.nv + 1);
    out += '\n';
    for (const dot& d : b.dots) append_point(out, d.x, d.y, d.z);
    out += "Coordinate:\n";
    for (const axis_segment& axis : b.axes) {
        append_point(out, axis.origin[0], axis.origin[1], axis.origin[2]);
        append_point(out, axis.tip[0], axis.tip[1], axis.tip[2]);
    }
}

// The buffer needs ascii_name_limit + 1 characters, the last for the terminating zero.
void copy_word(char* out, std::string_view word) {
    const size_t n = word.size() < ascii_name_limit ? word.size() : ascii_name_limit;
    std::memcpy(out, word.data(), n);
    out[n] = '\0';
}

bool fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

// Name, colour and point counts, checked before anything is allocated.
bool read_block_head(text_stream& in, char* name, char* colour, int64_t& points_u, int64_t& points_v,
                     std::string* reason) {
    // Label words are consumed but not compared, so only their position in the block matters.
    std::string_view label, word;
    if (!next_word(in, label) || !next_word(in, word)) return fail(reason, "the file ends before the model name");
    copy_word(name, word);
    if (!next_word(in, label) || !next_word(in, word)) return fail(reason, "the file ends before the colour");
    copy_word(colour, word);
    if (!next_integer(in, points_u) || !next_integer(in, points_v))
        return fail(reason, "the point counts are not whole numbers");
    if (points_u < 3 || points_v < 3) return fail(reason, "a model needs at least 3 points along u and along v");
    // Dots and lines are numbered in 32 bits.
    const int64_t n = points_u * points_v;
    // A 3 x 3 model has 3*2*2 + 3 + 3 - 2 = 16 lines and 9 dots. From 3 points each way there are
    // more lines than dots, so this one limit covers both 32-bit casts in allocate_mesh.
    const int64_t n_lines = 3 * (points_u - 1) * (points_v - 1) + points_u + points_v - 2;
    if (n_lines > INT32_MAX) {
        if (reason)
            *reason = "a model of " + std::to_string(points_u) + " x " + std::to_string(points_v) +
                      " points has more lines than can be numbered";
        return false;
    }
    // Every point takes at least three numbers of two characters each.
    if (static_cast<uint64_t>(n) * 6 > remaining(in)) return fail(reason, "the point counts exceed what the file holds");
    return true;
}

// The dot, projection and line arrays of a grid of points_u x points_v points, or none
// of them when the heap has no room for all three.
bool allocate_mesh(body& b, body_proj& p, int64_t points_u, int64_t points_v, std::string* reason) {
    const int64_t nu = points_u - 1, nv = points_v - 1;
    const int64_t n_dots = points_u * points_v;
    const int64_t n_lines = 3 * nu * nv + nu + nv;
    // The first failed allocation skips the rest; the resets below then release whatever was
    // obtained.
    if (b.dots.allocate(static_cast<int32_t>(n_dots)) && p.pdots.allocate(static_cast<int32_t>(n_dots)) &&
        p.lines.allocate(static_cast<int32_t>(n_lines)))
        return true;
    b.dots.reset();
    p.pdots.reset();
    p.lines.reset();
    if (reason)
        *reason = "not enough memory for a model of " + std::to_string(points_u) + " x " + std::to_string(points_v) +
                  " points";
    return false;
}

bool read_points(text_stream& in, body& b, std::string* reason) {
    bool first = true;
    for (dot& d : b.dots) {
        if (!next_real(in, d.x) || !next_real(in, d.y) || !next_real(in, d.z))
            return fail(reason, "a point coordinate is missing or not a finite number");
        // The bounds start from the first point, so they hold nothing of an earlier mesh or of the
        // origin.
        if (first) start_bounds(b, d);
        first = false;
        widen_bounds(b, d);
    }
    return true;
}

bool read_body_frame(text_stream& in, axis_segment (&axes)[3], std::string* reason) {
    std::string_view label;
    if (!next_word(in, label)) return fail(reason, "the file ends before the body frame");
    // The 18 numbers go to a local copy first, so the caller's axes change only when all of them
    // were read.
    axis_segment read[3];
    for (axis_segment& axis : read) {
        float* ends[2] = {axis.origin, axis.tip};
        for (float* p : ends)
            if (!next_real(in, p[0]) || !next_real(in, p[1]) || !next_real(in, p[2]))
                return fail(reason, "the body frame is incomplete or not numeric");
    }
    for (int a = 0; a < 3; ++a) axes[a] = read[a];
    return true;
}

// The cast matters: a negative char passed to isdigit is undefined behaviour. A signed number such
// as "-1" does not count as starting with a digit.
bool starts_with_digit(std::string_view word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

bool is_end_word(std::string_view word) {
    if (word.size() != 3) return false;
    const char* end = "end";
    for (size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != end[i]) return false;
    return true;
}

// The record index of a header's number word: its low 16 bits as a signed number.
int record_index(std::string_view word) {
    uint32_t value = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Masking at each digit keeps the low 16 bits and prevents overflow on long words: 65537
        // gives 1, while 40000 gives -25536, which slot_for_record refuses. Reading stops at the
        // first non-digit, so "12a" gives 12.
        value = (value * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// "empty" is kept apart from "failed" so that a text without any model is reported without a block
// number.
enum class block_outcome { more, finished, failed, empty };

// Slots that held a model before the file was opened.
struct slots_taken {
    bool before[ascii_slot_count] = {};
};

// The slot of a block whose header carries `record`: the record itself, or when a model
// read before this file holds it, the first free slot. -1 with a reason when there is none.
int slot_for_record(int record, const slots_taken& taken, std::string* reason) {
    if (record < 0 || record >= ascii_slot_count) {
        fail(reason, "the record number lies outside 0..29");
        return -1;
    }
    // Only slots filled before this call divert a block. If slot 4 was free then, a second block
    // naming record 4 still gets slot 4 here and is refused by read_ascii_model.
    if (!taken.before[record]) return record;
    const int free_slot = first_free_file_slot();
    if (free_slot < 0) fail(reason, "all 30 records for file models are in use");
    return free_slot;
}

block_outcome read_block(text_stream& in, bool first_block, const slots_taken& taken, std::string* reason,
                         reprojection mode) {
    std::string_view label, number;
    if (!next_word(in, label)) {
        // next_word also returns false at a plain end of text, so the stream's fault tells the two
        // apart. Ending before a header is normal after the first block.
        if (in.fault) return block_outcome::failed;
        if (!first_block) return block_outcome::finished;
        fail(reason, "the file holds no model");
        return block_outcome::empty;
    }
    if (!next_word(in, number) || !starts_with_digit(number)) {
        fail(reason, "a block header has no record number");
        return block_outcome::failed;
    }
    const int slot = slot_for_record(record_index(number), taken, reason);
    if (slot < 0) return block_outcome::failed;
    if (read_ascii_model(in, slot, reason) != ascii_read_status::ok) return block_outcome::failed;
    reproject_model(ascii_models[slot], mode);
    std::string_view separator;
    if (!next_word(in, separator)) return in.fault ? block_outcome::failed : block_outcome::finished;
    // A number here means the block holds more values than its counts announce.
    if (starts_with_digit(separator)) {
        fail(reason, "a block is followed by a number instead of \"next\" or \"end\"");
        return block_outcome::failed;
    }
    return is_end_word(separator) ? block_outcome::finished : block_outcome::more;
}

}  // namespace

bool read_ascii_blocks(text_stream& in, std::string* reason, reprojection mode) {
    slots_taken taken;
    // Taken once before the loop, since the blocks read below set in_use themselves.
    for (int s = 0; s < ascii_slot_count; ++s) taken.before[s] = ascii_models[s].in_use != 0;
    for (int block = 1;; ++block) {
        const block_outcome outcome = read_block(in, block == 1, taken, reason, mode);
        if (outcome == block_outcome::failed && reason) {
            // A fault of the stream itself is the reason whatever the reader was after.
            if (in.fault) *reason = in.fault;
            std::string where = "block " + std::to_string(block);
            if (in.word_line > 0) where += ", line " + std::to_string(in.word_line);
            *reason = where + ": " + *reason;
        }
        if (outcome != block_outcome::more) return outcome == block_outcome::finished;
    }
}

ascii_file_outcome read_ascii_file(const std::string& path, std::string* reason, reprojection mode) {
    input_file file;
    if (!open_regular_file(path, file, reason)) return ascii_file_outcome::cannot_open;
    // Declared after the file it reads from, so it is destroyed first.
    text_stream in;
    stream_file(in, file);
    return read_ascii_blocks(in, reason, mode) ? ascii_file_outcome::read : ascii_file_outcome::malformed;
}

std::string write_ascii_models() {
    const busy_scope busy;
    // The active models are counted first so that the last block can be closed with "end". With a
    // total of 3, blocks 0 and 1 are followed by "next", and block 2 raises the counter to 3 and
    // gets "end". This count and the is_active test below must select the same models.
    int total = 0;
    for_each_model_in_use([&](model& m) { total += m.active == 1 ? 1 : 0; });
    std::string out;
    int block = 0;
    auto write = [&](const model& m, bool is_demo) {
        if (!is_active(m)) return;
        append_block(out, m, block, is_demo);
        ++block;
        out += block == total ? "end\n" : "next\n";
    };
    for (const model& m : demo_models) write(m, true);
    for (const model& m : ascii_models) write(m, false);
    return out;
}

ascii_read_status read_ascii_model(text_stream& in, int slot, std::string* reason) {
    if (slot < 0 || slot >= ascii_slot_count) {
        fail(reason, "the record number lies outside 0..29");
        return ascii_read_status::malformed;
    }
    model& m = ascii_models[slot];
    if (m.in_use != 0) {
        fail(reason, "the record is already in use");
        return ascii_read_status::slot_in_use;
    }
    const busy_scope busy;
    char name[ascii_name_limit + 1];
    char colour[ascii_name_limit + 1];
    int64_t points_u = 0, points_v = 0;
    if (!read_block_head(in, name, colour, points_u, points_v, reason)) return ascii_read_status::malformed;
    body& b = first_body(m);
    body_proj& p = first_proj(m);
    // Kept so that a fault can put the old cell counts back together with dropping the new arrays.
    const int32_t old_nu = b.nu, old_nv = b.nv;
    b.nu = static_cast<int32_t>(points_u - 1);
    b.nv = static_cast<int32_t>(points_v - 1);
    axis_segment axes[3];
    // The order is that of the text, and the first failure stops the chain with its own reason.
    // Name, colour and axes are still in locals at this point.
    if (!allocate_mesh(b, p, points_u, points_v, reason) || !read_points(in, b, reason) ||
        !read_body_frame(in, axes, reason)) {
        free_body_dots(b);
        p.pdots.reset();
        p.lines.reset();
        b.nu = old_nu;
        b.nv = old_nv;
        return ascii_read_status::malformed;
    }
    // Copies the whole 40-byte buffer, so b.name must be at least that long.
    std::memcpy(b.name, name, sizeof name);
    colour_from_name(colour, m);
    for (int a = 0; a < 3; ++a) b.axes[a] = axes[a];
    settle_file_model(m);
    return ascii_read_status::ok;
}

void settle_file_model(model& m) {
    body& b = first_body(m);
    body_proj& p = first_proj(m);
    p.grid_nx = p.grid_ny = image_grid_cells;
    p.n_dots = (b.nu + 1) * (b.nv + 1);
    // Must equal the count allocate_mesh reserved: nu = nv = 2 gives 12 + 2 + 2 = 16. The product
    // is formed in 32 bits, so the mesh must respect the limit checked in read_block_head.
    p.n_lines = 3 * b.nu * b.nv + b.nu + b.nv;
    p.img_dx = p.img_dy = 0;
    setup_wire_box(m);
    project_body(eye, b, p);
    construct_body_lines(eye, view_state.screen_dist, b, p);
    // Set after the mesh, projection and lines are built; read_ascii_model refuses the slot from
    // here on.
    m.in_use = 1;
    m.hide_lines = 0;
    m.cover_surf = 0;
    m.active = 0;
    m.body_axes = 1;
}
