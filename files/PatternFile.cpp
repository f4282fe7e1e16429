// The pattern files' entry points: ReadPattern tells the format from the text
// and hands it to that format's reader; WriteRle writes RLE. The error texts
// every reader gives are here too.
#include "PatternFile.h"

#include "PatternFormats.h"
#include "ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using PatternFormats::Damaged;
using PatternFormats::IsRleCellLine;
using PatternFormats::IsRleHeader;
using PatternFormats::Quoted;
using PatternFormats::ReadLife;
using PatternFormats::ReadMCell;
using PatternFormats::ReadPlaintext;
using PatternFormats::ReadRle;
using PatternFormats::StateLetters;
using PatternFormats::Where;
using TextScan::LineReader;
using TextScan::PatternBlanks;
using TextScan::StartsWithNoCase;
using TextScan::Trim;
using TextScan::TrimLeft;

namespace PatternFormats {

namespace {

// A saturated size no longer holds the true number, so the text says "over" instead of giving it
// as exact.
std::string SizeText(Count size)
{
    return size >= TextScan::Saturated ? "over " + std::to_string(TextScan::Saturated) : std::to_string(size);
}

} // namespace

std::string BeyondAnyBoardError(std::string_view where)
{
    return std::string(where) + ": a number beyond ±" + std::to_string(MaxPatternNumber) +
           ", more than any board holds";
}

std::string Where(std::string_view format, Count line)
{
    std::string where(format);
    if (line > 0) {
        where += ", line " + std::to_string(line);
    }
    return where;
}

std::string Quoted(std::string_view text)
{
    return QuotedText(text, 40);
}

std::string CharacterName(char c)
{
    // Bytes from 0x80 up fail this test whether char is signed (negative) or unsigned (above '~'),
    // so they are shown in hex.
    if (c > ' ' && c <= '~') {
        return std::string("'") + c + "'";
    }
    if (c == ' ') {
        return "a space";
    }
    constexpr char Hex[] = "0123456789ABCDEF";
    // Without the unsigned step a negative char would give a negative index into Hex. The byte
    // 0xE9 gives 'E' and '9'.
    const auto byte = static_cast<unsigned char>(c);
    return std::string("the byte 0x") + Hex[byte >> 4] + Hex[byte & 15];
}

PatternRead TooLarge(std::string& error, Count width, Count height)
{
    error = "The pattern is " + SizeText(width) + " × " + SizeText(height) + " cells, too large for the " +
            std::to_string(WorldSize) + " × " + std::to_string(WorldSize) + " board";
    return PatternRead::TooLarge;
}

// Returns the result as well as setting the reason, so that a reader can leave with a single
// return statement.
PatternRead Damaged(std::string& error, std::string reason)
{
    error = std::move(reason);
    return PatternRead::Damaged;
}

// The length is measured after trimming, and rule is left as it was when the text is too long.
// Blank text is accepted and gives an empty rule, so callers that test rule.empty() will still
// take a later one.
bool TakeRule(std::string_view text, std::string& rule)
{
    text = Trim(text, PatternBlanks);
    if (text.size() > MaxRuleLength) {
        return false;
    }
    rule = text;
    return true;
}

std::string LongRuleError(const std::string& where)
{
    return where + ": the rule is longer than " + std::to_string(MaxRuleLength) + " characters";
}

} // namespace PatternFormats

// ---------------------------------------------------------------- writing

namespace {

constexpr std::size_t MaxRleLine = 70;

// A state above live in Golly's letters.
std::string StateTag(int state)
{
    // States count from 1 here, as dead cells get their tag elsewhere. State 24 is "X"; 25 gives
    // 24 / 24 - 1 = 0 and 24 % 24 = 0, so "pA"; 255 gives 254 / 24 - 1 = 9 and 254 % 24 = 14, so
    // "yO".
    std::string tag;
    if (state > StateLetters) {
        tag += static_cast<char>('p' + (state - 1) / StateLetters - 1);
    }
    tag += static_cast<char>('A' + (state - 1) % StateLetters);
    return tag;
}

// The length of text's longest front that fits in limit bytes without
// cutting a UTF-8 sequence (a hard cut when no boundary is found).
std::size_t FittingLength(std::string_view text, std::size_t limit) noexcept
{
    if (text.size() <= limit) {
        return text.size();
    }
    // text[cut] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // would split a sequence, so it moves back to that sequence's first byte.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    // A length of 0 would keep WriteCommentLine's loop from ever getting on, so the hard cut is
    // taken instead.
    return cut == 0 ? limit : cut;
}

void WriteCommentLine(std::string& out, std::string_view text)
{
    constexpr std::size_t Room = MaxRleLine - 3; // after "#C "
    if (text.empty()) {
        out += "#C\n";
        return;
    }
    while (!text.empty()) {
        std::size_t cut = FittingLength(text, Room);
        if (cut < text.size()) {
            // One character past the cut is searched too, so a word that exactly fills the room
            // stays whole when a space follows it. A space at 0 is not used, as it would leave
            // nothing to write.
            const std::size_t space = text.substr(0, cut + 1).rfind(' ');
            if (space != std::string_view::npos && space > 0) {
                cut = space;
            }
        }
        out += "#C ";
        out += text.substr(0, cut);
        out += '\n';
        text.remove_prefix(cut);
        // The line break takes the place of one space; further spaces stay and begin the next
        // line.
        if (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- the entry points

PatternRead ReadPattern(std::string_view text, Pattern& pattern, std::string& error)
{
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    LineReader lines(text);
    std::string_view line;
    if (!lines.NextNonBlank(line)) {
        return Damaged(error, "The text is empty: there is no pattern in it");
    }
    // The line found is not blank, so first has a character and the front() calls below are valid.
    const std::string_view first = TrimLeft(line, PatternBlanks);
    // The readers fill these locals, and pattern is assigned only on success, so a reader that
    // fails halfway leaves the caller's pattern alone.
    Pattern result;
    std::string reason;
    PatternRead read = PatternRead::Damaged;
    // The order of the tests matters: "#Life" and "#MCell" have to be tried before the plain '#'
    // test, which sends any other such line to the RLE reader.
    if (StartsWithNoCase(first, "#Life")) {
        const std::string_view version = Trim(first.substr(5), PatternBlanks);
        if (version == "1.05" || version == "1.06") {
            // The reader gets the whole text, not the rest after this line, so it passes the first
            // line itself and its line numbers match the file's.
            read = ReadLife(text, version == "1.05", result, reason);
        } else {
            reason = Where("Life", lines.Number()) + ": version " + Quoted(version) +
                     " is not one Tintwheel reads (1.05 or 1.06)";
        }
    } else if (first.starts_with("#MCell")) {
        read = ReadMCell(text, result, reason);
    } else if (first.front() == '#' || IsRleHeader(first)) {
        read = ReadRle(text, result, reason);
    } else if (first.front() == '!') {
        read = ReadPlaintext(text, result, reason);
    } else if (IsRleCellLine(first)) {
        // A row of many-state RLE and a plaintext row can both start with '.', so the whole line
        // is tested as RLE before the next branch goes by its first character alone.
        read = ReadRle(text, result, reason);
    } else if (first.front() == '.' || first.front() == 'O' || first.front() == '*') {
        read = ReadPlaintext(text, result, reason);
    } else {
        reason = "Not a pattern Tintwheel reads: line " + std::to_string(lines.Number()) +
                 " starts none of RLE, plaintext (.cells), Life 1.05, Life 1.06 or MCell";
    }
    if (read != PatternRead::Read) {
        error = std::move(reason);
        return read;
    }
    pattern = std::move(result);
    return PatternRead::Read;
}

std::string WriteRle(const Pattern& pattern, const std::vector<std::string>& comments)
{
    std::string out;
    if (!Trim(pattern.Name, PatternBlanks).empty()) {
        std::string name(Trim(pattern.Name, PatternBlanks));
        // A break left in the name would end the "#N" line early, and what follows would be read
        // as a header or cells.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        out += "#N ";
        out += std::string_view(name).substr(0, FittingLength(name, MaxRleLine - 3));
        out += '\n';
    }
    for (const std::string& comment : comments) {
        LineReader lines(comment);
        std::string_view line;
        if (comment.empty()) {
            WriteCommentLine(out, {});
        }
        while (lines.Next(line)) {
            WriteCommentLine(out, line);
        }
    }

    // A negative size is written as 0, and the loops below then add no rows: the output is the
    // header and "!".
    const int width = std::max(pattern.Width, 0);
    const int height = std::max(pattern.Height, 0);
    std::string rule(Trim(pattern.Rule, PatternBlanks));
    std::replace_if(
        rule.begin(), rule.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out += "x = " + std::to_string(width) + ", y = " + std::to_string(height) +
           ", rule = " + (rule.empty() ? std::string("B3/S23") : rule) + "\n";

    // Golly's letters where there are more states than two, b and o else.
    const bool states = pattern.States() > 2;
    const auto tagOf = [states](int state) {
        return states ? (state == 0 ? std::string(".") : StateTag(state)) : std::string(state == 0 ? "b" : "o");
    };
    std::string line;
    const auto token = [&](int count, std::string_view tag) {
        // A count of 1 is left out, so a single live cell is "o" and three are "3o".
        std::string item = count > 1 ? std::to_string(count) : std::string();
        // Golly keeps room for a two-letter state after every count where
        // there are more states than two; the same breaks keep its text.
        const std::size_t room = item.size() + (states ? 2 : tag.size());
        item += tag;
        // The line is written out before an item that would not fit, so a count is never parted
        // from its tag. The empty test keeps a blank line from being written.
        if (!line.empty() && line.size() + room > MaxRleLine) {
            out += line;
            out += '\n';
            line.clear();
        }
        line += item;
    };
    int lastRow = -1;
    for (int j = 0; j < height; ++j) {
        int end = width;
        while (end > 0 && pattern.State(end - 1, j) == 0) {
            --end;
        }
        if (end == 0) {
            continue;
        }
        // A reader starts at row 0, so the first row with cells needs j row ends and a later one
        // the distance from the last written row. Cells in rows 2 and 5 alone give "2$" and then
        // "3$".
        const int rowEnds = lastRow < 0 ? j : j - lastRow;
        if (rowEnds > 0) {
            token(rowEnds, "$");
        }
        for (int i = 0; i < end;) {
            const std::uint8_t state = pattern.State(i, j);
            int k = i;
            while (k < end && pattern.State(k, j) == state) {
                ++k;
            }
            token(k - i, tagOf(state));
            i = k;
        }
        // Only written rows move lastRow. Empty rows in between are thus added to the next count,
        // and those at the bottom leave no trace.
        lastRow = j;
    }
    // The end mark goes through token too, so it moves to a line of its own when the last one is
    // full.
    token(1, "!");
    out += line;
    out += '\n';
    return out;
}
