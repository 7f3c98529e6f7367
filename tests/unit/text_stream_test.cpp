// Words and numbers as the model reader takes them: the "%f" reading of reals, and a
// file streamed piece by piece giving the same words, lines and faults as a text in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/file_io.h"
#include "model/text_stream.h"

namespace {

namespace fs = std::filesystem;

struct real_case {
    const char* word;
    // When false, the word must be refused, and the two fields after it are not looked at.
    bool read;
    float value;
    bool negative;  // the sign of a zero matters: -1e-60 reads as -0
};

TEST(text_stream, reals_read_as_the_percent_f_reading_does) {
    // This is 1e-51, below the smallest float, written without an exponent. The string has to
    // outlive the table, which keeps a pointer into it.
    const std::string tiny_by_digits = "0." + std::string(50, '0') + "1";
    // Too small and too large are treated differently: 1e-50 is taken as zero and 1e-40 as a
    // denormal float, but 1e39 is refused, being above the largest float of about 3.4e38. A second
    // sign, a lone sign, a name such as inf and trailing characters are refused too.
    const real_case cases[] = {
        {"1.5", true, 1.5f, false},
        {"+2", true, 2.0f, false},
        {"-.25", true, -0.25f, true},
        {"1e-50", true, 0.0f, false},
        {"-1e-60", true, 0.0f, true},
        {tiny_by_digits.c_str(), true, 0.0f, false},
        {"-0.0000000000000000000000000000000000000000000000000001e-2", true, 0.0f, true},
        {"1e-40", true, 1e-40f, false},
        {"3.4e38", true, 3.4e38f, false},
        {"1e39", false, 0, false},
        {"-1e999", false, 0, false},
        {"100000000000000000000000000000000000000000000000000", false, 0, false},
        {"+-5", false, 0, false},
        {"-+5", false, 0, false},
        {"--5", false, 0, false},
        {"+", false, 0, false},
        {"inf", false, 0, false},
        {"nan", false, 0, false},
        {"1.0x", false, 0, false},
    };
    for (const real_case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string text = std::string(c.word) + "\n";
        text_stream in;
        in.text = text;
        // No case expects 123, so a reading that reports success without storing a value is
        // caught.
        float value = 123.0f;
        ASSERT_EQ(next_real(in, value), c.read);
        if (!c.read) continue;
        EXPECT_EQ(value, c.value);
        // Checked apart from the value because -0 and 0 compare as equal.
        EXPECT_EQ(std::signbit(value), c.negative);
    }
}

TEST(text_stream, integers_take_one_sign_at_most_and_fit_32_bits) {
    // The result is held in 64 bits, yet the word must fit 32: 2147483647 is taken, one more is
    // refused, and -2147483648 is still taken. In 12.0 the digits alone would do, but the word has
    // to be a number to its end.
    const std::pair<const char*, bool> cases[] = {
        {"12", true}, {"+12", true}, {"-12", true}, {"+-12", false}, {"-+12", false},
        {"2147483647", true}, {"2147483648", false}, {"-2147483648", true}, {"12.0", false},
    };
    for (const auto& [word, read] : cases) {
        SCOPED_TRACE(word);
        text_stream in;
        in.text = word;
        int64_t value = 0;
        EXPECT_EQ(next_integer(in, value), read);
    }
}

TEST(text_stream, words_carry_the_line_they_begin_on) {
    text_stream in;
    in.text = "id: 0\n\nName:\tsq\r\n  3 3\n";
    std::string_view word;
    std::vector<std::pair<std::string, int64_t>> seen;
    while (next_word(in, word)) seen.emplace_back(std::string(word), in.word_line);
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"id:", 1}, {"0", 1}, {"Name:", 3}, {"sq", 3}, {"3", 4}, {"3", 4}};
    EXPECT_EQ(seen, expected);
}

class streamed_file : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        path = fs::path(ORBALIND_TEST_OUTPUT) / ("stream_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Removing a file that was never written is no error, so this also holds for a test that
    // stopped early.
    void TearDown() override { fs::remove(path); }
    // Binary mode keeps the bytes as given, and the unnamed stream is closed before the test opens
    // the file.
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path path;
};

TEST_F(streamed_file, gives_the_words_and_lines_of_the_text_in_memory) {
    // Words of every length up to 40 characters, so that words straddle every piece border.
    std::string text;
    // Lengths run from 1 to 40 and letters from a to z, starting with a, bb, ccc, so neighbouring
    // words differ and a piece lost or read twice shows at once. Every seventh separator ends a
    // line, which tests the line count across borders too.
    for (int k = 0; text.size() < 3'500'000; ++k) {
        text += std::string(1 + k % 40, static_cast<char>('a' + k % 26));
        text += k % 7 == 0 ? "\n" : " ";
    }
    write(text);
    input_file file;
    std::string reason;
    ASSERT_TRUE(open_regular_file(path, file, &reason)) << reason;
    text_stream streamed;
    stream_file(streamed, file);
    // Nothing has been read yet, so the count has to take in the part still in the file.
    EXPECT_EQ(remaining(streamed), text.size());
    text_stream held;
    held.text = text;
    std::string_view a, b;
    size_t words = 0;
    // The text in memory leads and the streamed one must keep step. The assertions stop at the
    // first difference, since each later word would then differ as well.
    while (next_word(held, a)) {
        ASSERT_TRUE(next_word(streamed, b)) << "word " << words;
        ASSERT_EQ(a, b) << "word " << words;
        ASSERT_EQ(held.word_line, streamed.word_line) << "word " << words;
        ++words;
    }
    // Both must end together, and the empty fault tells a proper end from a reading that gave up.
    EXPECT_FALSE(next_word(streamed, b));
    EXPECT_EQ(streamed.fault, nullptr);
    EXPECT_EQ(remaining(streamed), 0u);
}

TEST_F(streamed_file, stops_at_a_word_longer_than_any_number) {
    // A file of zero bytes without holes or spaces, as a sparse or binary file reads.
    write("id: 0 " + std::string(3 << 20, '\0'));
    input_file file;
    std::string reason;
    ASSERT_TRUE(open_regular_file(path, file, &reason)) << reason;
    text_stream in;
    stream_file(in, file);
    std::string_view word;
    ASSERT_TRUE(next_word(in, word));
    ASSERT_TRUE(next_word(in, word));
    EXPECT_FALSE(next_word(in, word));
    // Has to hold before the text is compared; the failed read alone would look the same as the
    // end of the file.
    ASSERT_NE(in.fault, nullptr);
    EXPECT_STREQ(in.fault, "a word is longer than 4096 characters");
    // The file is over 3 MiB, so a capacity under 2 MiB shows that the reader gave up without
    // gathering the whole word.
    EXPECT_LT(in.buffer.capacity(), size_t{2} << 20) << "the buffer holds a piece, not the file";
}

}  // namespace
