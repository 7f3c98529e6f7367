// The font file fontconfig chooses for a face name: fontconfig's own answer, asked of one
// configuration. Opens no font and keeps nothing.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

// Where a face's outlines are: a font file and the index of the face inside it.
struct font_location {
    std::string file;
    int index = 0;
    bool exact = false;  // found for the face itself, not a serif stand-in
    bool operator==(const font_location&) const = default;
};

// The fontconfig family of a face name: "Tms Rmn" is Times and "Helv" Helvetica (letter
// case aside); any other name is its own family.
std::string fontconfig_family(const std::string& face);

// Asks `config` (null: the process's current configuration, which must be loaded) for
// the face, with serif as the second choice; nothing when fontconfig offers no scalable
// font at all.
std::optional<font_location> locate_font(FcConfig* config, const std::string& face);
