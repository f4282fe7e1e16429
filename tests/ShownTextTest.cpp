#include "ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownTextTest, ControlsAreEscapedAndTheRestKept)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"B3/S23", "B3/S23"},
        {"two\nlines\r\tand", "two\\nlines\\r\\tand"},
        {std::string("cut\0short", 9), "cut\\x00short"},
        {"\x1B]0;title\x07\x1B[31mred\x7F", "\\x1B]0;title\\x07\\x1B[31mred\\x7F"},
        // Fullwidth digits, an accent and an emoji stand as themselves.
        {"B\uFF13/S\uFF12\uFF13 caf\u00E9 \U0001F600", "B\uFF13/S\uFF12\uFF13 caf\u00E9 \U0001F600"},
        // A right-to-left override, a zero-width space, the line separator,
        // a C1 control (NEL) and a byte order mark turn a line about.
        {"a\u202Eb\u200Bc\u2028d\u0085e\uFEFF", "a\\u202Eb\\u200Bc\\u2028d\\u0085e\\uFEFF"},
        // Bytes of no UTF-8 character: a lone continuation, a lone lead, an
        // overlong '/', a surrogate, a cut sequence at the end.
        {"a\x80z", "a\uFFFDz"},
        {"\xFF\xFE.rle", "\uFFFD\uFFFD.rle"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"ok\xE2\x82", "ok\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownText(c.text, 100), c.shown) << c.text;
    }
}

TEST(ShownTextTest, LongTextIsCutAtAWholeCharacter)
{
    EXPECT_EQ(ShownText("abcdef", 6), "abcdef");
    EXPECT_EQ(ShownText("abcdefg", 6), "abcdef…");
    // Six characters of two or three bytes each: none is cut in two.
    EXPECT_EQ(ShownText("\u00E9\u00E9\u00E9\uFF11\uFF11\uFF11\uFF11", 6), "\u00E9\u00E9\u00E9\uFF11\uFF11\uFF11…");
    // An escape counts as the one character it stands for.
    EXPECT_EQ(ShownText("\n\n\n", 2), "\\n\\n…");
    const std::string huge(1'300'000, 'B');
    EXPECT_EQ(ShownText(huge, 40), std::string(40, 'B') + "…");
    EXPECT_EQ(QuotedText("x\ny", 10), "\"x\\ny\"");
}

TEST(ShownTextTest, CharacterLengthIsOneUtf8Character)
{
    EXPECT_EQ(CharacterLength(""), 0U);
    EXPECT_EQ(CharacterLength("ab"), 1U);
    EXPECT_EQ(CharacterLength("\u00E9a"), 2U);
    EXPECT_EQ(CharacterLength("\uFF13"), 3U);
    EXPECT_EQ(CharacterLength("\U0001F600"), 4U);
    EXPECT_EQ(CharacterLength("\xFF\xFE"), 1U);
    EXPECT_EQ(CharacterLength("\xE2\x82"), 1U);
}

} // namespace
