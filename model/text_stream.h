// A read cursor over the whole text of a file: white-space separated words and numbers.
// Owns nothing; the text must outlive the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct text_stream {
    std::string_view text;
    size_t pos = 0;
};

// The next word; false at the end of the text.
bool next_word(text_stream& in, std::string_view& word);
// The next word as a finite decimal real ("%f" syntax); false at the end or when the
// word is not a finite number.
bool next_real(text_stream& in, float& value);
// The next word as a decimal integer that fits in 32 bits; false otherwise.
bool next_integer(text_stream& in, int64_t& value);
// Characters not yet read.
inline size_t remaining(const text_stream& in) { return in.text.size() - in.pos; }
