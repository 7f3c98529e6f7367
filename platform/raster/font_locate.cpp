/*
 * Builds one fontconfig pattern from the translated face name, lets fontconfig substitute and
 * match, then copies file, index and a verdict on the match into a value that outlives the
 * fontconfig objects. The substituted pattern is read a second time to tell an answer for the face
 * from a serif fallback.
 */
#include "platform/raster/font_locate.h"

#include <strings.h>

std::string fontconfig_family(const std::string& face) {
    // fontconfig alone would take "Tms Rmn" for an unknown family and give a sans-serif face.
    if (strcasecmp(face.c_str(), "Tms Rmn") == 0) return "Times";
    if (strcasecmp(face.c_str(), "Helv") == 0) return "Helvetica";
    return face;
}

namespace {

// Exact when the match is one of the families `pattern` asks for before the serif ones.
bool matches_asked_family(FcPattern* pattern, FcPattern* match) {
    FcChar8* matched_family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched_family) != FcResultMatch) return false;
    FcChar8* candidate = nullptr;
    // Substitution may have put aliases ahead of "serif", and a match on one of those also counts
    // as exact. The serif test comes first, so a face that is itself called "serif" is not exact.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &candidate) == FcResultMatch; ++i) {
        const char* name = reinterpret_cast<const char*>(candidate);
        if (strcasecmp(name, "serif") == 0) return false;
        if (strcasecmp(name, reinterpret_cast<const char*>(matched_family)) == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<font_location> locate_font(FcConfig* config, const std::string& face) {
    const std::string family = fontconfig_family(face);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("serif"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::optional<font_location> found;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    // `file` points into `match`, so it is copied before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        font_location f;
        f.file = reinterpret_cast<const char*>(file);
        // A match without an index leaves the default 0.
        FcPatternGetInteger(match, FC_INDEX, 0, &f.index);
        f.exact = matches_asked_family(pattern, match);
        found = f;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}
