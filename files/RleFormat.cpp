// Reading RLE, of two states or of Golly's many (PatternFile.h tells what
// the reader takes).
#include "PatternFormats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

using TextScan::AddDigit;
using TextScan::IsBlank;
using TextScan::IsDigit;
using TextScan::LineEnd;
using TextScan::LineReader;
using TextScan::Lower;
using TextScan::PatternBlanks;
using TextScan::ReadNumber;
using TextScan::Saturated;
using TextScan::StartsWithNoCase;
using TextScan::Trim;
using TextScan::TrimLeft;

namespace PatternFormats {

namespace {

// "x = m, y = n" with an optional ", rule = r" (the rest of the line, since a
// grid suffix holds a comma of its own).
bool ReadRleHeader(std::string_view text, Count& width, Count& height, std::string_view& rule) noexcept
{
    // Each call eats a name, its '=' and the blanks around them from the front of text, leaving
    // the value first: "x = 3, y = 4" becomes "3, y = 4". A failure may leave text half eaten,
    // which does no harm as the header is then given up.
    const auto key = [&text](std::string_view name) {
        text = TrimLeft(text, PatternBlanks);
        if (!StartsWithNoCase(text, name)) {
            return false;
        }
        text = TrimLeft(text.substr(name.size()), PatternBlanks);
        if (text.empty() || text.front() != '=') {
            return false;
        }
        text = TrimLeft(text.substr(1), PatternBlanks);
        return true;
    };
    const auto comma = [&text] {
        text = TrimLeft(text, PatternBlanks);
        if (!text.empty() && text.front() == ',') {
            text = TrimLeft(text.substr(1), PatternBlanks);
        }
    };
    if (!key("x") || !ReadNumber(text, width)) {
        return false;
    }
    comma();
    if (!key("y") || !ReadNumber(text, height)) {
        return false;
    }
    comma();
    rule = {};
    // A header may end after y; anything else left here must be a rule, or the header is refused.
    if (text.empty()) {
        return true;
    }
    if (!key("rule")) {
        return false;
    }
    rule = Trim(text, PatternBlanks);
    return true;
}

// RLE's prefixes for states above 24: p before A is 25, y before O 255.
bool IsStatePrefix(char c) noexcept
{
    // The last prefix can run over: y adds 240, so yP would be 256. ReadRle checks the sum; this
    // test does not.
    return c >= 'p' && c <= 'y';
}

} // namespace

bool IsRleHeader(std::string_view line) noexcept
{
    line = TrimLeft(line, PatternBlanks);
    // Just x and '=' are asked for, so that a header with bad numbers still counts as one and gets
    // ReadRle's header error, not an error about its cells.
    return !line.empty() && Lower(line.front()) == 'x' &&
           StartsWithNoCase(TrimLeft(line.substr(1), PatternBlanks), "=");
}

bool IsRleCellLine(std::string_view line) noexcept
{
    // Digits, blanks, '.', state letters and prefixes are let through but prove nothing: a row
    // such as "..O" could be plaintext, where O is a live cell. So "..O" gives false and "2bo$"
    // true.
    bool rle = false;
    for (const char c : Trim(line, PatternBlanks)) {
        if (c == 'b' || c == 'o' || c == '$' || c == '!') {
            rle = true;
        } else if (!IsDigit(c) && c != '.' && !IsBlank(c, PatternBlanks) && !IsStateLetter(c) && !IsStatePrefix(c)) {
            return false;
        }
    }
    return rle;
}

// Works in three steps: the comment lines for name and rule, then the header if there is one, then
// the cells, one character at a time. result is set at the very end, so a failure leaves it alone.
PatternRead ReadRle(std::string_view text, Pattern& result, std::string& error)
{
    LineReader lines(text);
    std::string_view line;
    std::string name, rule;
    bool named = false, found = false;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trim(line, PatternBlanks);
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed.front() != '#') {
            found = true;
            break;
        }
        // #N names the pattern, #r gives the rule (as old writers did); #C,
        // #O, #CXRLE and the rest describe it and change nothing.
        if (trimmed.size() >= 2 && trimmed[1] == 'N' && !named) {
            name = Trim(trimmed.substr(2), PatternBlanks);
            named = true;
        } else if (trimmed.size() >= 2 && trimmed[1] == 'r' && rule.empty() && !TakeRule(trimmed.substr(2), rule)) {
            return Damaged(error, LongRuleError(Where("RLE", lines.Number())));
        }
    }
    if (!found) {
        return Damaged(error, "RLE: there are only comment lines, no cells");
    }

    // The header's box, or, where there is no header or it gives 0 by 0,
    // the box from the top-left corner of the cells to their last live one.
    Count width = 0, height = 0;
    std::string_view cells;
    Count lineNumber = 0;
    const bool header = IsRleHeader(line);
    if (header) {
        std::string_view headerRule;
        if (!ReadRleHeader(line, width, height, headerRule)) {
            return Damaged(error, Where("RLE", lines.Number()) +
                                      ": expected the header \"x = <width>, y = <height>, rule = B3/S23\"");
        }
        // A size past any board is refused where it stands, as a coordinate is.
        if (BeyondAnyBoard(width) || BeyondAnyBoard(height)) {
            return Damaged(error, BeyondAnyBoardError(Where("RLE", lines.Number())));
        }
        // Taken after any #r, so the header's rule wins; an empty one leaves the #r rule in place.
        if (!Trim(headerRule, PatternBlanks).empty() && !TakeRule(headerRule, rule)) {
            return Damaged(error, LongRuleError(Where("RLE", lines.Number())));
        }
        cells = lines.Rest();
        lineNumber = lines.Number() + 1;
    } else {
        // The line just read holds cells itself, so the scan goes back to its start. The pointer
        // difference is its offset because line is a view into text.
        cells = text.substr(static_cast<std::size_t>(line.data() - text.data()));
        lineNumber = lines.Number();
    }
    // Only 0 by 0 counts as no box. A header of x = 0, y = 3 is a box with no room, and a live
    // cell in it is refused.
    const bool boxed = width != 0 || height != 0;
    if (width > WorldSize || height > WorldSize) {
        return TooLarge(error, width, height);
    }
    Pattern pattern =
        boxed ? Pattern::Dead(static_cast<int>(width), static_cast<int>(height)) : Pattern::Dead(WorldSize, WorldSize);

    bool lineStart = true;
    // x and y are where the next cell goes; right and bottom are one past the last live cell. A
    // count outlives blanks and line ends, so a number parted from its tag by a line break still
    // applies to it.
    Count x = 0, y = 0, count = 0, right = 0, bottom = 0;
    bool counted = false;
    for (std::size_t at = 0; at < cells.size(); ++at) {
        const char c = cells[at];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && at + 1 < cells.size() && cells[at + 1] == '\n') {
                ++at;
            }
            ++lineNumber;
            lineStart = true;
            continue;
        }
        if (IsBlank(c, PatternBlanks)) {
            continue;
        }
        if (c == '#' && lineStart) {
            // Stops one short of the line's end, so that the loop's ++at lands on the end itself
            // and the line is counted.
            at = LineEnd(cells, at) - 1;
            continue;
        }
        // x is also a state prefix, so the '=' has to be looked for: "xA" is a cell of state 9 *
        // 24 + 1 = 217, "x =" a header.
        if (lineStart && IsRleHeader(cells.substr(at, LineEnd(cells, at) - at))) {
            return Damaged(error, Where("RLE", lineNumber) +
                                      (header ? ": a second header line; a pattern has one"
                                              : ": a header line after the cells; it goes before them"));
        }
        lineStart = false;
        if (IsDigit(c)) {
            count = AddDigit(count, c);
            counted = true;
            continue;
        }
        if (c == '!') {
            break;
        }
        // counted tells a written 0, which is refused, from no number at all, which means 1.
        if (counted && count == 0) {
            return Damaged(error, Where("RLE", lineNumber) + ": a run count of 0");
        }
        const Count run = counted ? count : 1;
        count = 0;
        counted = false;
        int state = c == 'o' ? 1 : 0;
        if (IsStateLetter(c)) {
            state = c - 'A' + 1;
        } else if (IsStatePrefix(c)) {
            const char letter = at + 1 < cells.size() ? cells[at + 1] : '\0';
            if (!IsStateLetter(letter)) {
                return Damaged(error, Where("RLE", lineNumber) + ": " + CharacterName(c) +
                                          " starts a state and needs a letter A to X after it");
            }
            ++at;
            // For qB this is 2 * 24 + 2 = 50; for yP it is 10 * 24 + 16 = 256, one too many for
            // the std::uint8_t a cell is stored as.
            state = (c - 'p' + 1) * StateLetters + (letter - 'A' + 1);
            if (state > HighestState) {
                return Damaged(error, Where("RLE", lineNumber) + ": " + std::string{c, letter} + " is state " +
                                          std::to_string(state) + ", above " + std::to_string(HighestState) +
                                          ", the highest a pattern holds");
            }
        }
        if (c == 'b' || c == '.') {
            // Dead cells move x without a check, so a dead run may pass the header's box.
            x = std::min(x + run, Saturated);
        } else if (state > 0) {
            const Count end = std::min(x + run, Saturated);
            // end is one past the run, so it may equal width: in a box 4 wide, "2b2o" ends at 4
            // and fits, "2b3o" ends at 5 and does not.
            if (boxed && (y >= height || end > width)) {
                return Damaged(error, Where("RLE", lineNumber) + ": live cells lie outside the " +
                                          std::to_string(width) + " × " + std::to_string(height) +
                                          " box the header gives");
            }
            // A run of live cells past any board is refused on its line.
            if (BeyondAnyBoard(run)) {
                return Damaged(error, BeyondAnyBoardError(Where("RLE", lineNumber)));
            }
            // Past the board only the size is kept, for the message.
            for (Count i = x; i < std::min(end, Count{WorldSize}) && y < WorldSize; ++i) {
                pattern.SetState(static_cast<int>(i), static_cast<int>(y), static_cast<std::uint8_t>(state));
            }
            // Live cells alone stretch the size, so dead cells and rows after them are dropped:
            // "2bo$5b!" without a header is 3 by 1.
            right = std::max(right, end);
            bottom = std::max(bottom, y + 1);
            x = end;
        } else if (c == '$') {
            y = std::min(y + run, Saturated);
            x = 0;
        } else {
            return Damaged(error, Where("RLE", lineNumber) + ": " + CharacterName(c) +
                                      " cannot stand among the cells (b dead, o live, . and A to X for states, $ end "
                                      "of row, ! end)");
        }
    }
    if (!boxed) {
        if (right > WorldSize || bottom > WorldSize) {
            return TooLarge(error, right, bottom);
        }
        Pattern fitted = Pattern::Dead(static_cast<int>(right), static_cast<int>(bottom));
        for (int j = 0; j < fitted.Height; ++j) {
            for (int i = 0; i < fitted.Width; ++i) {
                fitted.SetState(i, j, pattern.State(i, j));
            }
        }
        pattern = std::move(fitted);
    }
    pattern.Name = std::move(name);
    pattern.Rule = std::move(rule);
    result = std::move(pattern);
    return PatternRead::Read;
}

} // namespace PatternFormats
