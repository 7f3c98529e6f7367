// Lines of numbers in the text formats other programs write: lines one by one, a line's
// fields split at blanks, tabs, commas or semicolons, and a field read as a number.
// Works on views into the file's text; owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct line_cursor {
    std::string_view text;
    size_t pos = 0;
    int64_t line = 0;  // number of the line last returned, from 1
};

// The next line without its end ("\n" or "\r\n"); false at the end of the text.
bool next_line(line_cursor& in, std::string_view& line);

// The line without a '#' comment and without blanks at either end.
std::string_view strip_comment(std::string_view line);

// Splits a line into fields. A line holding a comma or a semicolon is split there (CSV:
// an empty field between two separators is a field too, blanks around a field are
// dropped); any other line at runs of blanks and tabs.
class field_splitter {
public:
    explicit field_splitter(std::string_view line);
    // The next field; false when the line has no more.
    bool next(std::string_view& field);

private:
    std::string_view line_;
    size_t pos_ = 0;
    bool csv_ = false;
    bool done_ = false;
};

enum class number_status { ok, empty, not_a_number, not_finite };

// Reads a whole field as a decimal real (an optional sign, digits, point, exponent),
// converted in double and stored as float. `not_finite` for NaN, infinities and values
// beyond the float range.
number_status read_number(std::string_view field, float& value);

// The message for a field that is not a finite number, naming the field.
std::string number_fault(number_status status, std::string_view field);
