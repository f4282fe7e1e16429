/*
 * Runs the TextScan helpers over tables of short texts and compares what they return, store and
 * leave unread. The number readers take their std::string_view by reference and cut off the part
 * they used, so their tables pair a value with the remaining text. Lines come from a LineReader
 * that is called until it returns false, and the character checks go through all 256 byte values.
 */
#include "TextScan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace TextScan;

TEST(TextScanTest, NumbersSaturateInsteadOfOverflowing)
{
    struct Case {
        std::string_view text;
        bool read;
        Count value;
        std::string_view rest;
    };
    const Case plain[] = {
        {"0", true, 0, ""},
        {"007 x", true, 7, " x"},
        {"", false, 0, ""},
        {"x1", false, 0, "x1"},
        {"-1", false, 0, "-1"},
        {"999999999999999", true, 999'999'999'999'999, ""},
        {"1000000000000000", true, Saturated, ""},
        {"1000000000000001", true, Saturated, ""},
        {"99999999999999999999999999999999999999,", true, Saturated, ","},
    };
    for (const Case& c : plain) {
        std::string_view text = c.text;
        // Starts at a value no row expects: a failed ReadNumber must still store 0 and leave the
        // text as it was.
        Count value = -5;
        EXPECT_EQ(ReadNumber(text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    const Case withSign[] = {
        {"-12 3", true, -12, " 3"}, {"+7", true, 7, ""},
        {"42", true, 42, ""},       {"-99999999999999999999", true, -Saturated, ""},
        {"-", false, 0, ""},        {"--1", false, 0, "-1"},
        {"- 1", false, 0, " 1"},
    };
    for (const Case& c : withSign) {
        std::string_view text = c.text;
        Count value = -5;
        EXPECT_EQ(ReadSignedNumber(text, value), c.read) << c.text;
        // After a failure only the rest is checked. A sign is used up even when no digit follows
        // it, so "--1" fails and leaves "-1".
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(text, c.rest) << c.text;
    }
    // A further digit leaves Saturated where it is, so a long number can be read digit by digit
    // without overflowing Count.
    EXPECT_EQ(AddDigit(Saturated, '9'), Saturated);
    EXPECT_EQ(AddDigit(12, '3'), 123);
}

TEST(TextScanTest, LinesEndInLfCrLfOrCr)
{
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {" x \t\n\v", {" x \t", "\v"}},
    };
    for (const Case& c : cases) {
        LineReader reader(c.text);
        std::vector<std::string_view> lines;
        std::string_view line;
        while (reader.Next(line)) {
            lines.push_back(line);
            // Numbers count from 1 and belong to the line just handed out, empty lines included.
            // CR LF is one line end but LF CR is two, so "a", LF, CR, "b" has an empty second
            // line.
            EXPECT_EQ(reader.Number(), static_cast<Count>(lines.size())) << c.text;
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_TRUE(reader.Rest().empty()) << c.text;
    }

    LineReader reader(" \t\n\v\f\r\n x\ny");
    std::string_view line;
    ASSERT_TRUE(reader.NextNonBlank(line));
    EXPECT_EQ(line, " x");
    EXPECT_EQ(reader.Number(), 3);
    EXPECT_EQ(reader.Rest(), "y");
    LineReader blank(" \n\t\r\n");
    EXPECT_FALSE(blank.NextNonBlank(line));

    // The end is an index into the whole text, not a distance from the start given: from 3 it is
    // 4, the text's size, as no line end follows.
    EXPECT_EQ(LineEnd("ab\rc", 0), 2U);
    EXPECT_EQ(LineEnd("ab\rc", 3), 4U);
}

TEST(TextScanTest, PatternsAndRulesTrimTheirOwnBlanks)
{
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {" \t x y \v\f", PatternBlanks, "x y"},
        {"\r\nB3/S23\r\n", PatternBlanks, "\r\nB3/S23\r\n"},
        {"\r\n B3/S23\t\r\n", RuleBlanks, "B3/S23"},
        {"\vB3/S23\f", RuleBlanks, "\vB3/S23\f"},
        {" \t\v\f", PatternBlanks, ""},
        {" \t\r\n", RuleBlanks, ""},
        {std::string_view("\0x\0", 3), PatternBlanks, std::string_view("\0x\0", 3)},
        {"\xA0x\xA0", PatternBlanks, "\xA0x\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << c.text;
    }
    EXPECT_EQ(TrimLeft(" x ", PatternBlanks), "x ");
    EXPECT_EQ(TrimRight(" x ", PatternBlanks), " x");
}

// What the scanner calls a letter, digit or blank, and lower case, is what
// the "C" locale does, whatever locale the program runs in.
TEST(TextScanTest, CharactersAreTheCLocales)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<char>(byte);
        // The C functions take the byte as an int from 0 to 255, while the scanner takes a char,
        // which is negative above 127 where char is signed.
        EXPECT_EQ(Lower(c), static_cast<char>(std::tolower(byte))) << byte;
        EXPECT_EQ(IsLetter(c), std::isalpha(byte) != 0) << byte;
        EXPECT_EQ(IsDigit(c), std::isdigit(byte) != 0) << byte;
        EXPECT_EQ(IsBlank(c, PatternBlanks), std::isspace(byte) != 0 && c != '\r' && c != '\n') << byte;
    }
    EXPECT_TRUE(StartsWithNoCase("#LIFE 1.06", "#life"));
    EXPECT_FALSE(StartsWithNoCase("#Lif", "#Life"));
    EXPECT_FALSE(StartsWithNoCase("\xC0", "\xE0"));
    EXPECT_TRUE(AllDigits("0123456789"));
    EXPECT_TRUE(AllDigits(""));
    EXPECT_FALSE(AllDigits("12a"));
    static_assert(Lower('Q') == 'q' && Trim(" x ", PatternBlanks) == "x");
}

} // namespace
