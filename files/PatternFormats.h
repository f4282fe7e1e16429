// Inside the files library: what the pattern formats' readers share. Each
// format has a file of its own (RleFormat, PlaintextFormat, LifeFormat,
// MCellFormat); ReadPattern (PatternFile.cpp) tells the format from the text
// and calls its reader, which fills result or sets error as ReadPattern
// promises. The shared error texts live in PatternFile.cpp.
#pragma once

#include "Pattern.h"
#include "PatternFile.h"
#include "TextScan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace PatternFormats {

using Count = TextScan::Count;

// ---------------------------------------------------------------- the readers

PatternRead ReadRle(std::string_view text, Pattern& result, std::string& error);
PatternRead ReadPlaintext(std::string_view text, Pattern& result, std::string& error);
// Life 1.05 when version105, else Life 1.06.
PatternRead ReadLife(std::string_view text, bool version105, Pattern& result, std::string& error);
PatternRead ReadMCell(std::string_view text, Pattern& result, std::string& error);

// "x = ...": an RLE header line, blanks before it allowed.
bool IsRleHeader(std::string_view line) noexcept;

// A line of RLE cells with no header before it: only run counts, 'b', '.',
// 'o', state letters, '$' and '!', with at least one tag that no plaintext
// row holds (a line of numbers alone is no pattern).
bool IsRleCellLine(std::string_view line) noexcept;

// ---------------------------------------------------------------- Golly's state letters

// Golly's letters for states beyond live: A to X are 1 to 24, and a
// prefix (p to y in RLE, a to j in MCell) before one of them adds 24 for
// each step from the first prefix on, so that pA is 25 and yO 255.
inline constexpr int StateLetters = 24;
inline constexpr int HighestState = 255;

constexpr bool IsStateLetter(char c) noexcept
{
    return c >= 'A' && c < 'A' + StateLetters;
}

// ---------------------------------------------------------------- error text

// "RLE, line 3", or the format alone for line 0.
std::string Where(std::string_view format, Count line);

// Text from the file as a message quotes it.
std::string Quoted(std::string_view text);

// 'x' for a printable character, else "a space" or "the byte 0x07".
std::string CharacterName(char c);

// Where a pattern is sound but larger than the board: its size is the news,
// not where in the file it showed.
PatternRead TooLarge(std::string& error, Count width, Count height);

PatternRead Damaged(std::string& error, std::string reason);

// The largest coordinate (and board size) a pattern file may give. The
// scanner's numbers saturate far beyond it, so two cells past it could read
// as one; any past it is refused instead, as no board holds it, and so is an
// RLE header's size or run of live cells past it, naming its line.
inline constexpr Count MaxPatternNumber = 1'000'000'000;

constexpr bool BeyondAnyBoard(Count value) noexcept
{
    return value > MaxPatternNumber || value < -MaxPatternNumber;
}

// "<where>: a number beyond ±1000000000, more than any board holds".
std::string BeyondAnyBoardError(std::string_view where);

// The rule as the file names it, blanks trimmed; false for one too long to
// be any rule's name.
bool TakeRule(std::string_view text, std::string& rule);

std::string LongRuleError(const std::string& where);

// ---------------------------------------------------------------- cells anywhere

// Cells given anywhere in the plane, in one pass: those within WorldSize - 1
// of the first one, all a pattern that fits can hold, go into a window
// around it while the box of every cell given is measured; a cell beyond the
// window makes the box too big anyway.
class CellWindow {
public:
    static constexpr Count Reach = WorldSize - 1;
    static constexpr int Side = 2 * Reach + 1;

    void Put(Count x, Count y, std::uint8_t state)
    {
        if (!any) {
            firstX = left = right = x;
            firstY = top = bottom = y;
            any = true;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        const Count i = x - firstX + Reach, j = y - firstY + Reach;
        if (i >= 0 && i < Side && j >= 0 && j < Side) {
            window.SetState(static_cast<int>(i), static_cast<int>(j), state);
        }
    }

    // The cells given, in their box (0 x 0 when none was), or TooLarge.
    PatternRead Take(Pattern& result, std::string& error, std::string rule, std::string name = {}) const
    {
        const Count width = any ? right - left + 1 : 0;
        const Count height = any ? bottom - top + 1 : 0;
        if (width > WorldSize || height > WorldSize) {
            return TooLarge(error, width, height);
        }
        Pattern pattern = Pattern::Dead(static_cast<int>(width), static_cast<int>(height), std::move(name));
        const int offsetX = static_cast<int>(left - firstX + Reach), offsetY = static_cast<int>(top - firstY + Reach);
        for (int j = 0; j < pattern.Height; ++j) {
            for (int i = 0; i < pattern.Width; ++i) {
                pattern.SetState(i, j, window.State(offsetX + i, offsetY + j));
            }
        }
        pattern.Rule = std::move(rule);
        result = std::move(pattern);
        return PatternRead::Read;
    }

private:
    Pattern window = Pattern::Dead(Side, Side);
    bool any = false;
    Count firstX = 0, firstY = 0, left = 0, top = 0, right = 0, bottom = 0;
};

} // namespace PatternFormats
