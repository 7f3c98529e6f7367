// The ASCII model file: the writer of every active model's block and the reader of
// one block's model data into an ASCII slot. The block loop (headers, separators)
// belongs to the ASCII Input command.
#pragma once

#include <string>

#include "model/model.h"
#include "model/text_stream.h"

// Every active model, demo slots first, as blocks "id:" 0, 1, ... separated by
// "next" and closed by "end"; nothing at all when no model is active.
std::string write_ascii_models();

enum class ascii_read_status {
    ok,
    slot_in_use,   // the slot already holds a model; nothing was read
    malformed,     // the block is malformed or ends early; the slot stays empty
};

// Reads one block's model data (after its header) into ASCII slot `slot` (0..29) and
// builds everything a constructed model has: wire box, projection, line table.
// The slot is in use, not active, body axes on. On any fault the slot stays empty and
// nothing is kept of the block; `reason` says what was wrong.
ascii_read_status read_ascii_model(text_stream& in, int slot, std::string* reason);

// Makes the mesh just placed in `m` (points, nu and nv, name, colour, body axes) a file
// model: its projection counts, wire box, projection and line table, and the options a
// file model starts with (in use, a plain wire frame, not active, body axes on).
void settle_file_model(model& m);

// Reads block after block: a header of two words ("id:" and the record number, whose
// low 16 bits are the record), the model data, then one word: "end" (any letter case) or
// the end of the text stops, any other word not starting with a digit announces the
// next block. A block goes to the slot its record names; when a model read before this
// call holds that slot, to the first free slot. Each block read is reprojected. False at
// the first fault: the models read before it stay, the block being read is dropped,
// nothing after it is read. `reason` starts with "block N, line L: ". `mode` is the
// reprojection of each block read (quiet while the observer is in continuous motion).
bool read_ascii_blocks(text_stream& in, std::string* reason, reprojection mode = reprojection::full);

enum class ascii_file_outcome {
    read,         // every block was read
    cannot_open,  // not a regular file, or it cannot be opened; nothing was read
    malformed,    // a block is faulty: the blocks before it stay, nothing after it is read
};

// Opens `path` as a regular file without waiting on it and reads its blocks as
// `read_ascii_blocks` does, piece by piece: memory follows the models read, not the file.
// `reason`: the system's or the reader's reason, without the file's name.
ascii_file_outcome read_ascii_file(const std::string& path, std::string* reason,
                                   reprojection mode = reprojection::full);

// Longest name and colour name kept; longer words are cut to this length.
constexpr size_t ascii_name_limit = 39;
