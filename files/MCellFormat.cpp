// Reading MCell (.mcl) patterns, of Life and Generations games.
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
using TextScan::LineReader;
using TextScan::Lower;
using TextScan::PatternBlanks;
using TextScan::ReadNumber;
using TextScan::Saturated;
using TextScan::StartsWithNoCase;
using TextScan::Trim;

namespace PatternFormats {

namespace {

// MCell's prefixes for states above 24: a before A is 25, j before O 255.
bool IsMCellPrefix(char c) noexcept
{
    return c >= 'a' && c <= 'j';
}

// The games whose rules a pattern of this program can name: Life's and
// Generations' rules are written as Golly writes them.
bool IsGame(std::string_view game, std::string_view name) noexcept
{
    // Equal length turns the prefix test into a whole-name match: "LIFE" passes as Life,
    // "Lifeline" does not.
    return game.size() == name.size() && StartsWithNoCase(game, name);
}

} // namespace

// Makes one pass over the lines: header keys fill the locals below and "#L" lines put cells into
// window. The game and its rule are judged only after the loop, since their lines may come in any
// order. Keys without a branch are skipped.
PatternRead ReadMCell(std::string_view text, Pattern& result, std::string& error)
{
    CellWindow window;
    // The cast loses nothing: the cell loop refuses a state above HighestState before it calls
    // put.
    const auto put = [&](Count x, Count y, int state) { window.Put(x, y, static_cast<std::uint8_t>(state)); };

    LineReader lines(text);
    std::string_view line;
    lines.NextNonBlank(line); // the "#MCell" line
    std::string game, rule, name;
    Count gameLine = 0, boardWidth = 0, boardHeight = 0;
    bool board = false, wrapped = false, cells = false;
    // The position outlives the line loop, so a row may run on over several "#L" lines: "#L 3A"
    // then "#L 2B" puts B at x 3 and 4. Only '$' starts a new row.
    Count x = 0, y = 0;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trim(line, PatternBlanks);
        if (trimmed.empty()) {
            continue;
        }
        const std::string where = Where("MCell", lines.Number());
        if (trimmed.front() != '#') {
            return Damaged(error, where + ": expected a line starting with '#' (\"#L\" for cells)");
        }
        // With no blank in the line both finds give npos, and substr then takes the whole line as
        // the key, leaving value empty.
        const std::string_view key = trimmed.substr(0, std::min(trimmed.find(' '), trimmed.find('\t')));
        const std::string_view value = Trim(trimmed.substr(key.size()), PatternBlanks);
        // gameLine doubles as the mark that a game was seen: the first "#GAME" wins, and its line
        // number serves the messages after the loop.
        if (key == "#GAME" && gameLine == 0) {
            game = value;
            gameLine = lines.Number();
        } else if ((key == "#RULE" || key == "#GOLLY") && rule.empty()) {
            // Golly's rule is the line's first word.
            const std::string_view word = value.substr(0, std::min(value.find(' '), value.find('\t')));
            if (word.empty()) {
                return Damaged(error, where + ": " + std::string(key) + " names no rule");
            }
            if (!TakeRule(word, rule)) {
                return Damaged(error, LongRuleError(where));
            }
        } else if (key == "#BOARD") {
            std::string_view size = value;
            // ReadNumber moves size past the digits it takes, so "100x80" leaves "x80" here. The
            // empty test must come before front().
            bool sized = ReadNumber(size, boardWidth) && !size.empty() && Lower(size.front()) == 'x';
            if (sized) {
                size.remove_prefix(1);
                sized = ReadNumber(size, boardHeight) && Trim(size, PatternBlanks).empty();
            }
            if (!sized) {
                return Damaged(error, where + ": \"#BOARD\" needs the board's size, as \"#BOARD 100x100\"");
            }
            if (BeyondAnyBoard(boardWidth) || BeyondAnyBoard(boardHeight)) {
                return Damaged(error, BeyondAnyBoardError(where));
            }
            board = true;
        } else if (key == "#WRAP") {
            if (value != "0" && value != "1") {
                return Damaged(error, where + ": \"#WRAP\" is 0 or 1, not " + Quoted(value));
            }
            wrapped = value == "1";
        } else if (key == "#D") {
            if (name.empty()) {
                name = value;
            }
        } else if (key == "#L") {
            cells = true;
            Count count = 0;
            // counted tells a missing count, which means 1, from a written 0, which is refused.
            // Both are set afresh on each line, so a count cannot carry over to the next "#L".
            bool counted = false;
            for (std::size_t at = 0; at < value.size(); ++at) {
                const char c = value[at];
                // A blank does not end a count: "1 2A" is a run of 12.
                if (IsBlank(c, PatternBlanks)) {
                    continue;
                }
                if (IsDigit(c)) {
                    count = AddDigit(count, c);
                    counted = true;
                    continue;
                }
                if (counted && count == 0) {
                    return Damaged(error, where + ": a run count of 0");
                }
                const Count run = counted ? count : 1;
                count = 0;
                counted = false;
                if (c == '.') {
                    // Dead cells are not stored; they only move x on. Saturating here keeps a row
                    // of huge runs from overflowing.
                    x = std::min(x + run, Saturated);
                    continue;
                }
                if (c == '$') {
                    x = 0;
                    y = std::min(y + run, Saturated);
                    continue;
                }
                int state = 0;
                if (IsMCellPrefix(c)) {
                    // A prefix at the end of the line gets '\0', which is no state letter and so
                    // ends in the error below.
                    const char letter = at + 1 < value.size() ? value[at + 1] : '\0';
                    if (!IsStateLetter(letter)) {
                        return Damaged(error, where + ": " + CharacterName(c) +
                                                  " starts a state and needs a letter A to X after it");
                    }
                    ++at;
                    // Each prefix stands for one more full set of letters: "aA" is 1 * 24 + 1 = 25
                    // and "jO" is 10 * 24 + 15 = 255. The letters after O would go past that with
                    // j, hence the check that follows.
                    state = (c - 'a' + 1) * StateLetters + (letter - 'A' + 1);
                    if (state > HighestState) {
                        return Damaged(error, where + ": " + std::string{c, letter} + " is state " +
                                                  std::to_string(state) + ", above " + std::to_string(HighestState) +
                                                  ", the highest a pattern holds");
                    }
                } else if (IsStateLetter(c)) {
                    state = c - 'A' + 1;
                } else {
                    return Damaged(error, where + ": " + CharacterName(c) +
                                              " cannot stand among the cells (. dead, A to X and aA to jO states, $ "
                                              "end of row)");
                }
                // Past the board only the box is kept, for the message.
                const Count end = std::min(x + run, Saturated);
                // Stopping after Side cells bounds the work, so a run of a billion costs no more
                // than one as wide as the window.
                for (Count i = x; i < end && i - x < CellWindow::Side; ++i) {
                    put(i, y, state);
                }
                // The run's last cell is put on its own so that the window learns how far a cut
                // run reaches. For a short run this only repeats a cell with the same state.
                put(end - 1, y, state);
                x = end;
            }
            if (counted) {
                return Damaged(error, where + ": a run count with no cell after it");
            }
        }
        // #MCell, #SPEED, #CCOLORS, #PALETTE and the rest say how MCell
        // shows the pattern.
    }
    // What counts is that an "#L" line was seen, not that it held a live cell; an empty pattern is
    // accepted.
    if (!cells) {
        return Damaged(error, "MCell: there are no \"#L\" lines, no cells");
    }
    // A file that names no game is taken as Life, and without a rule it gets Conway's.
    if (IsGame(game, "Life") || game.empty()) {
        if (rule.empty()) {
            rule = "B3/S23";
        }
    } else if (IsGame(game, "Generations")) {
        if (rule.empty()) {
            return Damaged(error, Where("MCell", gameLine) + ": a Generations game needs its \"#RULE\"");
        }
    } else {
        return Damaged(error, Where("MCell", gameLine) + ": the game " + Quoted(game) +
                                  " is not one Tintwheel reads (Life and Generations are)");
    }
    // Golly runs the pattern on MCell's board: a torus where it wraps.
    if (board && (boardWidth > 0 || boardHeight > 0)) {
        // A wrapped 100x80 board turns "B3/S23" into "B3/S23:T100,80", an unwrapped one into
        // "B3/S23:P100,80". A board of 0x0 adds nothing.
        rule += (wrapped ? ":T" : ":P") + std::to_string(boardWidth) + "," + std::to_string(boardHeight);
    }
    return window.Take(result, error, std::move(rule), std::move(name));
}

} // namespace PatternFormats
