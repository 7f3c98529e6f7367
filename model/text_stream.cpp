/*
 * Cuts a text or a file into words and parses them as numbers, holding only a piece of the file at
 * a time. next_real and next_integer both take their word from next_word, which calls refill when
 * the characters in hand run out, even in the middle of a word. A refill moves the buffer's
 * contents, so a word taken from a file is valid only until the next read. A word that fails to
 * parse has still been consumed, and the caller's value is left as it was.
 */
#include "model/text_stream.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/file_io.h"

namespace {

constexpr size_t piece_size = size_t{1} << 20;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Keeps the characters from `keep` on at the front of the buffer and reads the next piece
// of the file behind them; false when nothing more could be read.
bool refill(text_stream& in, size_t keep) {
    // A text in memory has file_ended set from the start, so it never reaches the buffer code
    // below.
    if (in.file_ended) return false;
    const size_t kept = in.text.size() - keep;
    std::memmove(in.buffer.data(), in.buffer.data() + keep, kept);
    in.buffer.resize(kept + piece_size);
    const int64_t n = read_some(in.fd, in.buffer.data() + kept, piece_size);
    if (n < 0) in.fault = "the file could not be read to its end";
    const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
    // A short piece counts as the end of the file, and so does a read error, which leaves got at
    // 0.
    if (got < piece_size) in.file_ended = true;
    in.buffer.resize(kept + got);
    // The count comes from the size at opening, so it is held at 0 if the file has grown since.
    in.unread = in.unread > got ? in.unread - got : 0;
    if (in.file_ended) in.unread = 0;
    // The view must be set again after the resize, and pos shifted by the characters dropped in
    // front of it.
    in.text = in.buffer;
    in.pos -= keep;
    return got > 0;
}

// Base-ten exponent of the first non-zero digit of an unsigned decimal real ("120" gives
// 2, "0.005" gives -3, "5e-60" gives -60); negative means a value below one.
int64_t leading_exponent(std::string_view digits) {
    int64_t integer_digits = 0, fraction_digits = 0, exponent = 0;
    int64_t first_nonzero = INT64_MIN;
    bool in_fraction = false;
    size_t k = 0;
    for (; k < digits.size(); ++k) {
        const char c = digits[k];
        if (c == '.') {
            in_fraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        int64_t& count = in_fraction ? fraction_digits : integer_digits;
        ++count;
        // Integer digits are counted from 1 upwards and fraction digits from -1 downwards, so the
        // sign tells the two apart.
        if (c != '0' && first_nonzero == INT64_MIN) first_nonzero = in_fraction ? -fraction_digits : integer_digits;
    }
    if (k < digits.size() && (digits[k] == 'e' || digits[k] == 'E')) {
        ++k;
        const bool negative = k < digits.size() && digits[k] == '-';
        if (k < digits.size() && (digits[k] == '-' || digits[k] == '+')) ++k;
        // Stopping once the exponent reaches a million keeps a long run of digits from overflowing
        // it.
        for (; k < digits.size() && exponent < 1000000; ++k) exponent = exponent * 10 + (digits[k] - '0');
        if (negative) exponent = -exponent;
    }
    if (first_nonzero == INT64_MIN) return 0;
    const int64_t place = first_nonzero > 0 ? integer_digits - first_nonzero : first_nonzero;
    return place + exponent;
}

// The word without its one leading sign; false when it is no unsigned number after that.
bool strip_sign(std::string_view word, const char*& first, const char* last, bool& negative) {
    first = word.data();
    negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    return first < last && (*first == '.' || (*first >= '0' && *first <= '9'));
}

}  // namespace

void stream_file(text_stream& in, const input_file& file) {
    in = text_stream{};
    in.fd = file.fd();
    in.unread = file.size();
    in.file_ended = false;
    // At most longest_word characters are kept across a refill, so the buffer never has to grow
    // beyond this.
    in.buffer.reserve(piece_size + longest_word);
}

bool next_word(text_stream& in, std::string_view& word) {
    for (;;) {
        const std::string_view t = in.text;
        size_t p = in.pos;
        while (p < t.size() && is_space(t[p])) {
            if (t[p] == '\n') ++in.line;
            ++p;
        }
        in.pos = p;
        if (p == t.size()) {
            if (refill(in, p)) continue;
            return false;
        }
        const size_t start = p;
        while (p < t.size() && !is_space(t[p]) && p - start <= longest_word) ++p;
        if (p - start > longest_word) {
            in.fault = "a word is longer than 4096 characters";
            return false;
        }
        // The word may continue in the next piece: refill moves its start to the front and the
        // loop scans it again from there.
        if (p == t.size() && refill(in, start)) continue;
        if (in.fault) return false;
        // Taken from in.text, not t: a refill that found nothing more has still moved the word.
        word = in.text.substr(in.pos, p - start);
        in.pos = p;
        in.word_line = in.line;
        return true;
    }
}

bool next_real(text_stream& in, float& value) {
    std::string_view word;
    if (!next_word(in, word)) return false;
    const char* last = word.data() + word.size();
    const char* first = nullptr;
    bool negative = false;
    if (!strip_sign(word, first, last, negative)) return false;
    float parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ptr != last) return false;
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view digits(first, static_cast<size_t>(last - first));
        // from_chars reports too large and too small alike. "1e39" has exponent 39 and is refused;
        // "1e-60" has -60 and becomes 0.
        if (leading_exponent(digits) >= 0) return false;
        parsed = 0.0f;
    } else if (result.ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

bool next_integer(text_stream& in, int64_t& value) {
    std::string_view word;
    if (!next_word(in, word)) return false;
    const char* last = word.data() + word.size();
    const char* first = nullptr;
    bool negative = false;
    if (!strip_sign(word, first, last, negative)) return false;
    int64_t parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last) return false;
    // The magnitude is parsed in 64 bits, so -2147483648 passes although 2147483648 alone does not
    // fit.
    if (negative) parsed = -parsed;
    if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = parsed;
    return true;
}
