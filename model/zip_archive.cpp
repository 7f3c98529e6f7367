/*
 * Lists the members of a ZIP archive held in memory, without unpacking them. It works from the
 * back: the end record gives the position of the directory, each directory entry gives a member's
 * sizes and local header, and the local header gives the start of the data. Offsets and lengths
 * from the file are checked with holds before the bytes they point to are read. The names returned
 * are views into the archive, which must outlive them.
 */
#include "model/zip_archive.h"

namespace {

// Written as little reads them: the bytes 50 4B 05 06 in the file give 0x06054b50.
constexpr uint32_t end_signature = 0x06054b50;
constexpr uint32_t end64_locator_signature = 0x07064b50;
constexpr uint32_t end64_signature = 0x06064b50;
constexpr uint32_t directory_signature = 0x02014b50;
constexpr uint32_t local_signature = 0x04034b50;
constexpr size_t end_record_size = 22;
constexpr size_t directory_record_size = 46;
constexpr size_t local_record_size = 30;
constexpr uint16_t zip64_extra_id = 0x0001;

bool fail(std::string* reason, uint64_t at, const std::string& text) {
    if (reason) *reason = "byte " + std::to_string(at) + ": " + text;
    return false;
}

// Does no range check of its own; the caller must know that `width` bytes exist at `at`.
uint64_t little(std::string_view bytes, uint64_t at, int width) {
    uint64_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(at) + static_cast<size_t>(k)]);
    return value;
}

// Subtracts instead of adding, since at + length could wrap round for 64-bit values taken from the
// file.
bool holds(std::string_view bytes, uint64_t at, uint64_t length) {
    return at <= bytes.size() && length <= bytes.size() - at;
}

struct directory {
    uint64_t entries = 0, offset = 0, size = 0;
};

// The end record is the last 22 bytes unless the archive has a comment.
bool find_end_record(std::string_view a, uint64_t& at) {
    if (a.size() < end_record_size) return false;
    const uint64_t last = a.size() - end_record_size;
    // The comment's length is a 16-bit field, so the record cannot begin further back than this.
    const uint64_t first = last > 65535 ? last - 65535 : 0;
    // p is lowered after the comparison, so `first` itself is tested and the unsigned count can
    // end at 0.
    for (uint64_t p = last + 1; p-- > first;)
        if (little(a, p, 4) == end_signature && p + end_record_size + little(a, p + 20, 2) == a.size()) {
            at = p;
            return true;
        }
    return false;
}

bool read_directory(std::string_view a, directory& d, std::string* reason) {
    uint64_t end = 0;
    if (!find_end_record(a, end)) return fail(reason, a.size(), "no ZIP end record (not a .npz archive, or truncated)");
    d.entries = little(a, end + 10, 2);
    d.size = little(a, end + 12, 4);
    d.offset = little(a, end + 16, 4);
    // A saturated field means that the real value is in the ZIP64 record. A locator found in front
    // of the end record is followed even when nothing is saturated.
    const bool zip64 = d.entries == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF;
    if (zip64 || (end >= 20 && little(a, end - 20, 4) == end64_locator_signature)) {
        if (end < 20 || little(a, end - 20, 4) != end64_locator_signature)
            return fail(reason, end, "the ZIP64 locator is missing");
        // The locator takes the 20 bytes before the end record, and its offset field starts 8
        // bytes in, hence end - 12.
        const uint64_t at = little(a, end - 12, 8);
        if (!holds(a, at, 56) || little(a, at, 4) != end64_signature)
            return fail(reason, at, "the ZIP64 end record is missing or truncated");
        d.entries = little(a, at + 32, 8);
        d.size = little(a, at + 40, 8);
        d.offset = little(a, at + 48, 8);
    }
    if (!holds(a, d.offset, d.size)) return fail(reason, d.offset, "the ZIP directory lies outside the file");
    return true;
}

// Sizes and offset a ZIP64 extra field holds for the values saturated at 0xFFFFFFFF.
bool apply_zip64_extra(std::string_view extra, uint64_t& original, uint64_t& stored, uint64_t& local) {
    for (uint64_t p = 0; p + 4 <= extra.size();) {
        const uint64_t id = little(extra, p, 2), length = little(extra, p + 2, 2);
        if (p + 4 + length > extra.size()) return false;
        if (id == zip64_extra_id) {
            uint64_t q = p + 4;
            // The block holds only the saturated values, in this order. If both sizes are
            // saturated and the offset is not, it supplies 16 bytes and `local` stays as it is.
            for (uint64_t* value : {&original, &stored, &local}) {
                if (*value != 0xFFFFFFFF) continue;
                if (q + 8 > p + 4 + length) return false;
                *value = little(extra, q, 8);
                q += 8;
            }
            return true;
        }
        p += 4 + length;
    }
    // Without a ZIP64 block the values stand, unless one is saturated and so has no real value.
    return original != 0xFFFFFFFF && stored != 0xFFFFFFFF && local != 0xFFFFFFFF;
}

// `at` moves to the next entry only on success; on failure it still points to the faulty one.
bool read_member(std::string_view a, uint64_t& at, zip_member& m, std::string* reason) {
    if (!holds(a, at, directory_record_size) || little(a, at, 4) != directory_signature)
        return fail(reason, at, "a ZIP directory entry is damaged");
    m.method = static_cast<uint16_t>(little(a, at + 10, 2));
    uint64_t stored = little(a, at + 20, 4), original = little(a, at + 24, 4);
    const uint64_t name_length = little(a, at + 28, 2), extra_length = little(a, at + 30, 2),
                   comment_length = little(a, at + 32, 2);
    uint64_t local = little(a, at + 42, 4);
    if (!holds(a, at + directory_record_size, name_length + extra_length + comment_length))
        return fail(reason, at, "a ZIP directory entry is truncated");
    m.name = a.substr(static_cast<size_t>(at + directory_record_size), static_cast<size_t>(name_length));
    const std::string_view extra =
        a.substr(static_cast<size_t>(at + directory_record_size + name_length), static_cast<size_t>(extra_length));
    if (!apply_zip64_extra(extra, original, stored, local)) return fail(reason, at, "a ZIP64 size field is damaged");
    if (!holds(a, local, local_record_size) || little(a, local, 4) != local_signature)
        return fail(reason, local, "a ZIP member's header is missing");
    // The name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the directory's.
    const uint64_t data = local + local_record_size + little(a, local + 26, 2) + little(a, local + 28, 2);
    if (!holds(a, data, stored)) return fail(reason, data, "a ZIP member is truncated");
    m.data_offset = data;
    m.size = stored;
    m.original_size = original;
    at += directory_record_size + name_length + extra_length + comment_length;
    return true;
}

}  // namespace

bool list_zip_members(std::string_view archive, std::vector<zip_member>& out, std::string* reason) {
    out.clear();
    directory d;
    if (!read_directory(archive, d, reason)) return false;
    uint64_t at = d.offset;
    // The count comes from the file, so nothing is reserved for it; a count too high ends at the
    // first damaged entry, with the members before it left in `out`.
    for (uint64_t k = 0; k < d.entries; ++k) {
        zip_member m;
        if (!read_member(archive, at, m, reason)) return false;
        out.push_back(m);
    }
    return true;
}
