#include "model/text_stream.h"

#include <charconv>
#include <cmath>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool next_word(text_stream& in, std::string_view& word) {
    const std::string_view t = in.text;
    size_t p = in.pos;
    while (p < t.size() && is_space(t[p])) ++p;
    if (p == t.size()) {
        in.pos = p;
        return false;
    }
    const size_t start = p;
    while (p < t.size() && !is_space(t[p])) ++p;
    word = t.substr(start, p - start);
    in.pos = p;
    return true;
}

bool next_real(text_stream& in, float& value) {
    std::string_view word;
    if (!next_word(in, word)) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first < last && *first == '+') ++first;
    if (first == last || (*first != '-' && *first != '.' && (*first < '0' || *first > '9'))) return false;
    float parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool next_integer(text_stream& in, int64_t& value) {
    std::string_view word;
    if (!next_word(in, word)) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first < last && *first == '+') ++first;
    int32_t parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}
