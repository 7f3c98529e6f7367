// The ASCII model file: the writer of every active model's block and the reader of
// one block's model data into an ASCII slot. The block loop (headers, separators)
// belongs to the ASCII Input command.
#pragma once

#include <functional>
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
// builds everything a constructed model has: links, wire box, projection, line table.
// The slot is in use, not active, body axes on. On any fault the slot stays empty and
// nothing is kept of the block; `reason` says what was wrong.
ascii_read_status read_ascii_model(text_stream& in, int slot, std::string* reason);

// Reads block after block: a header of two words ("id:" and the record number, whose
// low 16 bits are the slot), the model data, then one word: "end" (any letter case) or
// the end of the text stops, any other word not starting with a digit announces the
// next block. Each block read is reprojected. False at the first fault: the models read
// before it stay, the block being read is dropped, nothing after it is read.
// `choose_slot`, when given, maps a header's record number to the slot the block goes
// to (a number outside 0..29 is refused). `reason` starts with "block N: ".
bool read_ascii_blocks(text_stream& in, std::string* reason,
                       const std::function<int(int record)>& choose_slot = {});

// Longest name and colour name kept; longer words are cut to this length.
constexpr size_t ascii_name_limit = 39;
