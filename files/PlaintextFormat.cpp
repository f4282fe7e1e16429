// Reading plaintext (.cells) patterns.
#include "PatternFormats.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

using TextScan::LineReader;
using TextScan::PatternBlanks;
using TextScan::Saturated;
using TextScan::StartsWithNoCase;
using TextScan::Trim;
using TextScan::TrimLeft;
using TextScan::TrimRight;

namespace PatternFormats {

// Sets result as the last step, so an error or TooLarge leaves the caller's pattern as it was. A
// text with no rows gives a 0 x 0 pattern and still returns PatternRead::Read.
PatternRead ReadPlaintext(std::string_view text, Pattern& result, std::string& error)
{
    // One pass: live cells go into a board-sized scratch while the rows are
    // measured, so nothing is sized from the text before it is known to fit.
    Pattern board = Pattern::Dead(WorldSize, WorldSize);
    LineReader lines(text);
    std::string_view line;
    std::string name;
    bool named = false, started = false;
    Count width = 0, rows = 0, blankRows = 0;
    while (lines.Next(line)) {
        if (const std::string_view comment = TrimLeft(line, PatternBlanks);
            !comment.empty() && comment.front() == '!') {
            const std::string_view words = Trim(comment.substr(1), PatternBlanks);
            // The first name line wins, even an empty one. Comment lines are skipped before blank
            // rows are counted, so one between two rows leaves no gap.
            if (!named && StartsWithNoCase(words, "name:")) {
                name = Trim(words.substr(5), PatternBlanks);
                named = true;
            }
            continue;
        }
        // Blanks are cut on the right alone, since cutting them on the left would shift the
        // columns; a leading one is refused below as no cell.
        const std::string_view row = TrimRight(line, PatternBlanks);
        if (row.empty()) {
            // Blank lines become dead rows once a later row shows that they lie inside the
            // pattern, so those before the first row and after the last add nothing. With "O", two
            // blank lines and "O", the second O lands at y = 1 + 2 = 3 and the height is 4.
            blankRows = started ? std::min(blankRows + 1, Saturated) : 0;
            continue;
        }
        started = true;
        rows = std::min(rows + blankRows, Saturated);
        blankRows = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            if (c == 'O' || c == '*') {
                if (i < WorldSize && rows < WorldSize) {
                    board.SetLive(static_cast<int>(i), static_cast<int>(rows));
                }
            } else if (c != '.') {
                return Damaged(error, Where("Plaintext", lines.Number()) + ": " + CharacterName(c) +
                                          " is not a cell (rows hold '.' for dead cells and 'O' or '*' for live ones)");
            }
        }
        // Trailing dots count too: "O.." is 3 wide.
        width = std::max(width, std::min(static_cast<Count>(row.size()), Saturated));
        rows = std::min(rows + 1, Saturated);
    }
    if (width > WorldSize || rows > WorldSize) {
        return TooLarge(error, width, rows);
    }
    Pattern pattern = Pattern::Dead(static_cast<int>(width), static_cast<int>(rows), std::move(name));
    for (int j = 0; j < pattern.Height; ++j) {
        for (int i = 0; i < pattern.Width; ++i) {
            pattern.SetLive(i, j, board.IsLive(i, j));
        }
    }
    result = std::move(pattern);
    return PatternRead::Read;
}

} // namespace PatternFormats
