// The members of a ZIP archive held in memory, found through its central directory
// (ZIP64 records included). Only stored (uncompressed) members can be read. Views into
// the archive's bytes; owns nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct zip_member {
    std::string_view name;
    uint16_t method = 0;         // 0 stored, 8 deflated, ...
    uint64_t data_offset = 0;    // byte offset of the member's data in the archive
    uint64_t size = 0;           // bytes of data as stored
    uint64_t original_size = 0;  // bytes once expanded
};

// Lists the members of `archive`. False with "byte N: why" when the archive is
// truncated, its directory is damaged or a member's data lies outside the file.
bool list_zip_members(std::string_view archive, std::vector<zip_member>& out, std::string* reason);
