/*
 * Cuts text into lines, lines into fields and fields into floats, handing out views that hold as
 * long as the caller's text does. A caller runs next_line until it returns false, passes the line
 * through strip_comment, builds a field_splitter on the result and gives its fields to
 * read_number. Position and line number live in the line_cursor, so one cursor serves one pass
 * over one text. A status other than ok goes to number_fault for its wording.
 */
#include "model/number_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    size_t first = 0, last = s.size();
    while (first < last && is_blank(s[first])) ++first;
    while (last > first && is_blank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

bool starts_number(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

}  // namespace

bool next_line(line_cursor& in, std::string_view& line) {
    if (in.pos >= in.text.size()) return false;
    const char* start = in.text.data() + in.pos;
    const size_t left = in.text.size() - in.pos;
    const void* end = std::memchr(start, '\n', left);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - start) : left;
    line = std::string_view(start, length);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // length was taken before the '\r' was dropped, so the cursor steps over the whole line
    // ending: for "5\r\n" line is "5" and pos moves by 3. A newline at the very end of the text
    // starts no further empty line.
    in.pos += length + (end ? 1 : 0);
    ++in.line;
    return true;
}

std::string_view strip_comment(std::string_view line) {
    const size_t hash = line.find('#');
    return trim(hash == std::string_view::npos ? line : line.substr(0, hash));
}

field_splitter::field_splitter(std::string_view line) : line_(trim(line)) {
    csv_ = line_.find_first_of(",;") != std::string_view::npos;
    done_ = line_.empty();
}

bool field_splitter::next(std::string_view& field) {
    if (done_) return false;
    if (csv_) {
        const size_t end = line_.find_first_of(",;", pos_);
        // With no separator left the rest is the last field, even when empty: "1,,2," gives "1",
        // "", "2" and "".
        if (end == std::string_view::npos) {
            field = trim(line_.substr(pos_));
            done_ = true;
        } else {
            field = trim(line_.substr(pos_, end - pos_));
            pos_ = end + 1;
        }
        return true;
    }
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ >= line_.size()) {
        done_ = true;
        return false;
    }
    const size_t start = pos_;
    while (pos_ < line_.size() && !is_blank(line_[pos_])) ++pos_;
    field = line_.substr(start, pos_ - start);
    return true;
}

number_status read_number(std::string_view field, float& value) {
    if (field.empty()) return number_status::empty;
    const char* first = field.data();
    const char* last = first + field.size();
    // from_chars takes no leading plus, so it is stepped over; a lone "+" then leaves nothing to
    // read.
    if (*first == '+') ++first;
    if (first == last) return number_status::not_a_number;
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return number_status::not_finite;
    // The number has to reach the end of the field: "12abc" parses as 12 but stops early.
    if (result.ec != std::errc() || result.ptr != last) return number_status::not_a_number;
    // from_chars also takes "nan" and "inf"; a missing measurement is not a height.
    if (!starts_number(*first) || !std::isfinite(parsed)) return number_status::not_finite;
    const float stored = static_cast<float>(parsed);
    // 1e39 is finite as a double but not as a float. value is set after this test, so a refused
    // field leaves it unchanged.
    if (!std::isfinite(stored)) return number_status::not_finite;
    value = stored;
    return number_status::ok;
}

std::string number_fault(number_status status, std::string_view field) {
    const std::string quoted = "\"" + std::string(field.substr(0, 40)) + "\"";
    switch (status) {
    case number_status::empty: return "a missing value (empty field)";
    case number_status::not_finite: return quoted + " is not a finite number";
    case number_status::not_a_number:
    case number_status::ok: break;
    }
    return quoted + " is not a number";
}
