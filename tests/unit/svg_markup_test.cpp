// Numbers and character data as the SVG document writes them.
#include <gtest/gtest.h>

#include <string>

#include "platform/svg/svg_markup.h"

namespace {

// Rounding comes first, then trailing zeros and a bare point go: -0.004 at two decimals becomes
// -0.00 and must end as plain 0, while -1.9999999 becomes -2. Ten-digit values keep every digit
// and take no exponent.
TEST(svg_markup, numbers_are_short_and_never_negative_zero) {
    struct number_case {
        double value;
        int decimals;
        const char* text;
    };
    const number_case cases[] = {
        {3, 2, "3"},          {-0.5, 2, "-0.5"},   {12.25, 2, "12.25"},       {0.004, 2, "0"},
        {-0.004, 2, "0"},     {767.5, 2, "767.5"}, {2000000004, 2, "2000000004"}, {0.7071068, 6, "0.707107"},
        {-1.9999999, 2, "-2"}, {1e-7, 6, "0"},
    };
    for (const number_case& c : cases) {
        std::string out;
        append_number(out, c.value, c.decimals);
        EXPECT_EQ(out, c.text) << "value " << c.value;
    }
}

TEST(svg_markup, text_is_escaped_into_well_formed_utf8) {
    struct text_case {
        // A std::string rather than a C string, because one case holds a zero byte and needs its
        // length of 4 given.
        std::string bytes;
        const char* xml;
    };
    const text_case cases[] = {
        {"x", "x"},
        {"a<b&c>\"d'", "a&lt;b&amp;c&gt;&quot;d&apos;"},
        {"\xB0", "\xC2\xB0"},          // degree sign, ISO 8859-1
        {"\xFF", "\xC3\xBF"},
        {std::string("a\0b\x01", 4), "a b "},  // XML cannot hold these; one character per byte stays
    };
    // A byte of 0x80 or more becomes two: 0xB0 gives 0xC0 | 0xB0 >> 6 = 0xC2, then 0x80 | 0x30 =
    // 0xB0.
    for (const text_case& c : cases) {
        std::string out;
        append_escaped(out, c.bytes);
        EXPECT_EQ(out, c.xml);
    }
}

// The top byte of the colour is left out, and leading zeros stay, so that a zero red still takes
// two digits.
TEST(svg_markup, colours_are_six_hex_digits) {
    EXPECT_EQ(colour_text(0xFF00FFFF), "#00ffff");
    EXPECT_EQ(colour_text(0xFF808000), "#808000");
}

}  // namespace
