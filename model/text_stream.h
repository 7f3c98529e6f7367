// A read cursor over white-space separated words and numbers: either over a text held in
// memory, or over an open file read piece by piece, so that memory follows the longest
// word, not the file. Owns only its read buffer; the text or the file must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class input_file;

struct text_stream {
    std::string_view text;       // the characters in hand: the whole text, or the buffer
    size_t pos = 0;
    int64_t line = 1;            // line of `pos`, from 1
    int64_t word_line = 0;       // line the last word read began on; 0 before the first word
    const char* fault = nullptr; // why reading stopped before the end: an overlong word, a read error
    // Reading a file: its descriptor (-1 for a text in memory), the bytes not yet read
    // into `buffer`, and whether its end has been reached.
    int fd = -1;
    uint64_t unread = 0;
    bool file_ended = true;
    std::string buffer;
};

// Longest word read; a longer one stops the stream with a fault.
constexpr size_t longest_word = 4096;

// Sets `in` up to read `file` from its start, piece by piece.
void stream_file(text_stream& in, const input_file& file);

// The next word; false at the end of the text or on a fault (`in.fault` then says why).
bool next_word(text_stream& in, std::string_view& word);
// The next word as a decimal real ("%f" syntax): one sign at most, a value below the
// float range reads as 0 or -0 with its sign; false at the end or when the word is not
// a number or lies beyond the float range.
bool next_real(text_stream& in, float& value);
// The next word as a decimal integer (one sign at most) that fits in 32 bits; false otherwise.
bool next_integer(text_stream& in, int64_t& value);
// Characters not yet read (of a file: as its size was when opened).
inline uint64_t remaining(const text_stream& in) { return in.text.size() - in.pos + in.unread; }
