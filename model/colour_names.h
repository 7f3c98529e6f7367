// The names of the model colours as the model files write them. A fixed table; no state.
#pragma once

#include "model/model.h"
#include "platform/pm_types.h"

// The table name of a colour index; "Brown" for every index not in the table.
const char* colour_name(LONG index);
// The index of a colour name (letter case ignored) stored into the colour of the
// model's projection; 14 (CLR_BROWN) for a name not in the table.
void colour_from_name(const char* text, model& m);
// The same lookup without a model.
LONG colour_index_of(const char* text);
