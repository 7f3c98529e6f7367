// The parts of a file's path, taken at its last '/'.
#pragma once

#include <string>

// The folder holding the file at `path`: "." for a bare name, "/" for a file at the root.
inline std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file's own name: `path` after its last '/'.
inline std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
