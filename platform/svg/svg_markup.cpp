/*
 * Turns numbers, colours and single-byte text into document text. Numbers go through
 * std::to_chars, so the locale cannot change the decimal point.
 */
#include "platform/svg/svg_markup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

void append_number(std::string& out, double v, int decimals) {
    decimals = std::clamp(decimals, 0, 6);
    const double unit = std::pow(10.0, decimals);
    const double rounded = std::round(v * unit) / unit;
    // Negative zero also compares equal here, so -0.001 at two decimals gives "0", not "-0".
    if (rounded == 0.0) {
        out += '0';
        return;
    }
    // Holds the longest finite double in fixed form: a sign, 309 digits, a point and six decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
    char* end = result.ptr;
    // Without decimals there is no point to stop the stripping, and 100 would shrink to 1.
    if (decimals > 0) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    out.append(buffer, end);
}

void append_number(std::string& out, int64_t v) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

std::string colour_text(uint32_t pixel) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    // Starting at bit 20 leaves out the top byte.
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(pixel >> shift) & 0xF];
    return text;
}

void append_escaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += ' ';
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
}
