// The face -> font file answers of fontconfig, kept between runs in the user's cache
// folder with a stamp of everything fontconfig read to give them, so that a run whose
// font configuration is unchanged opens its font without loading fontconfig's. Touches
// only its own files in that folder; never changes fontconfig's state.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/font_locate.h"

// $XDG_CACHE_HOME/orbalind, else $HOME/.cache/orbalind (each only when set to an absolute
// path); empty when neither is, and then nothing is cached.
std::string font_cache_folder();

// What `locate_font` answered for `face` when the cache in `folder` was written, provided
// that nothing it depends on has changed since: the fontconfig version, the program's
// name, the environment variables that steer fontconfig, and the stamps of every file
// and folder fontconfig read or would have read, the font file included. The inner value
// is empty when fontconfig had no font at all. Nothing when there is no such entry, the
// file is missing, damaged, foreign or not a plain file of ours, or anything changed.
std::optional<std::optional<font_location>> cached_font_location(const std::string& folder,
                                                                 const std::string& face);

// Asks `config` (null: the current configuration, loaded) for each of `faces` and for
// the faces the cache in `folder` already held, and writes those answers with the stamps
// of what `config` loaded, atomically, creating the folder (mode 0700) when missing.
// `began` is the wall-clock time just before `config` was loaded: a file changed after it
// may have been read before its change, so a stamp that recent writes nothing. False when
// nothing was written (no folder, a recent stamp, any failure to stamp or to write).
bool save_font_cache(const std::string& folder, FcConfig* config, const std::vector<std::string>& faces,
                     const timespec& began);
