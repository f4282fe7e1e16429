// Reading Life 1.05 (blocks of rows) and Life 1.06 (a live cell's "x y" a
// line) patterns.
#include "PatternFormats.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

using TextScan::IsBlank;
using TextScan::LineReader;
using TextScan::PatternBlanks;
using TextScan::ReadSignedNumber;
using TextScan::Saturated;
using TextScan::Trim;
using TextScan::TrimLeft;
using TextScan::TrimRight;

namespace PatternFormats {

namespace {

// "x y": two signed numbers with blanks between them and nothing else.
bool ReadTwoNumbers(std::string_view text, Count& x, Count& y) noexcept
{
    text = TrimLeft(text, PatternBlanks);
    if (!ReadSignedNumber(text, x) || text.empty() || !IsBlank(text.front(), PatternBlanks)) {
        return false;
    }
    text = TrimLeft(text, PatternBlanks);
    return ReadSignedNumber(text, y) && Trim(text, PatternBlanks).empty();
}

// Calls live(x, y) for every live cell, in file coordinates, and puts the
// first rule the file names into rule; false and the reason on the first
// damaged line.
template <typename Sink>
bool ScanLife(std::string_view text, bool version105, const Sink& live, std::string& rule, std::string& error)
{
    const std::string_view format = version105 ? "Life 1.05" : "Life 1.06";
    LineReader lines(text);
    std::string_view line;
    lines.NextNonBlank(line); // the "#Life" line
    Count left = 0, top = 0, row = 0;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trim(line, PatternBlanks);
        if (trimmed.empty()) {
            row = std::min(row + 1, Saturated);
            continue;
        }
        if (trimmed.front() == '#') {
            // #D and #C describe; in Life 1.05 #N asks for Conway's normal
            // rules, #R names a rule (survival/birth) and #P starts a block
            // of rows, at 0 0 when it gives no place.
            const char kind = trimmed.size() > 1 ? trimmed[1] : '\0';
            if (kind == 'R' && rule.empty() && !TakeRule(trimmed.substr(2), rule)) {
                error = LongRuleError(Where(format, lines.Number()));
                return false;
            }
            if (kind == 'N' && version105 && rule.empty()) {
                rule = "B3/S23";
            }
            if (kind == 'P' && version105) {
                if (Trim(trimmed.substr(2), PatternBlanks).empty()) {
                    left = top = 0;
                } else if (!ReadTwoNumbers(trimmed.substr(2), left, top)) {
                    error = Where(format, lines.Number()) + ": a \"#P\" line needs the block's x and y, as \"#P -3 2\"";
                    return false;
                } else if (BeyondAnyBoard(left) || BeyondAnyBoard(top)) {
                    error = BeyondAnyBoardError(Where(format, lines.Number()));
                    return false;
                }
                row = 0;
            }
            continue;
        }
        if (version105) {
            // Blanks before a row would shift it, so only trailing ones go.
            const std::string_view cells = TrimRight(line, PatternBlanks);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] == '*') {
                    live(left + static_cast<Count>(i), top + row);
                } else if (cells[i] != '.') {
                    error = Where(format, lines.Number()) + ": " + CharacterName(cells[i]) +
                            " is not a cell (rows hold '.' for dead cells and '*' for live ones)";
                    return false;
                }
            }
            row = std::min(row + 1, Saturated);
        } else {
            Count x = 0, y = 0;
            if (!ReadTwoNumbers(trimmed, x, y)) {
                error = Where(format, lines.Number()) + ": expected a live cell's \"x y\", found " + Quoted(trimmed);
                return false;
            }
            if (BeyondAnyBoard(x) || BeyondAnyBoard(y)) {
                error = BeyondAnyBoardError(Where(format, lines.Number()));
                return false;
            }
            live(x, y);
        }
    }
    return true;
}

} // namespace

PatternRead ReadLife(std::string_view text, bool version105, Pattern& result, std::string& error)
{
    CellWindow cells;
    const auto live = [&](Count x, Count y) { cells.Put(x, y, 1); };
    std::string rule;
    if (!ScanLife(text, version105, live, rule, error)) {
        return PatternRead::Damaged;
    }
    return cells.Take(result, error, std::move(rule));
}

} // namespace PatternFormats
