/*
 * Translates between colour indices and names by walking one fixed table in both directions, so
 * the two lookups cannot disagree about an entry. Both fall back to brown, so a caller is not told
 * that its input was unknown.
 */
#include "model/colour_names.h"

#include <cctype>

#include "platform/pm_constants.h"

namespace {

struct named_colour {
    const char* name;
    LONG index;
};

constexpr named_colour colour_table[] = {
    {"Blue", CLR_BLUE},         {"Red", CLR_RED},           {"Pink", CLR_PINK},
    {"Green", CLR_GREEN},       {"Cyan", CLR_CYAN},         {"Yellow", CLR_YELLOW},
    {"White", CLR_WHITE},       {"Black", CLR_BLACK},       {"Darkgray", CLR_DARKGRAY},
    {"Darkblue", CLR_DARKBLUE}, {"Darkpink", CLR_DARKPINK}, {"Darkgreen", CLR_DARKGREEN},
    {"Darkred", CLR_DARKRED},   {"Brown", CLR_BROWN},
};

// The casts to unsigned char keep tolower defined for bytes above 127, which a signed char would
// pass as negative numbers.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one name has ended here; they match only when both have, so "Dark" is not taken for
    // "Darkred".
    return *a == *b;
}

}  // namespace

const char* colour_name(LONG index) {
    for (const named_colour& c : colour_table)
        if (c.index == index) return c.name;
    return "Brown";
}

LONG colour_index_of(const char* text) {
    if (!text) return CLR_BROWN;
    for (const named_colour& c : colour_table)
        if (same_name(c.name, text)) return c.index;
    return CLR_BROWN;
}

void colour_from_name(const char* text, model& m) { first_proj(m).colour = colour_index_of(text); }
