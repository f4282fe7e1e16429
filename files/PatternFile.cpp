#include "PatternFile.h"

#include "ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Count = std::int64_t;

// Counts, coordinates and sizes read from a file stop growing here: far past
// any board, and far enough below the type's limit that adding two of them,
// or a row's length to one, cannot overflow.
constexpr Count Saturated = 1'000'000'000'000'000;

constexpr std::size_t MaxRleLine = 70;

// ---------------------------------------------------------------- characters and lines

bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string_view TrimLeft(std::string_view text) noexcept
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) noexcept
{
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) noexcept
{
    return TrimRight(TrimLeft(text));
}

// Appends a decimal digit to a count that saturates rather than overflows.
Count AddDigit(Count value, char digit) noexcept
{
    return std::min(value * 10 + static_cast<Count>(digit - '0'), Saturated);
}

// Reads the unsigned decimal number at the front of text, saturating.
bool ReadNumber(std::string_view& text, Count& value) noexcept
{
    std::size_t length = 0;
    value = 0;
    while (length < text.size() && IsDigit(text[length])) {
        value = AddDigit(value, text[length]);
        ++length;
    }
    text.remove_prefix(length);
    return length > 0;
}

bool ReadSignedNumber(std::string_view& text, Count& value) noexcept
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (!ReadNumber(text, value)) {
        return false;
    }
    value = negative ? -value : value;
    return true;
}

// Where the line that holds text[from] ends: the first CR or LF at or after
// from, or the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t from) noexcept
{
    while (from < text.size() && text[from] != '\n' && text[from] != '\r') {
        ++from;
    }
    return from;
}

// "x y": two signed numbers with blanks between them and nothing else.
bool ReadTwoNumbers(std::string_view text, Count& x, Count& y) noexcept
{
    text = TrimLeft(text);
    if (!ReadSignedNumber(text, x) || text.empty() || !IsBlank(text.front())) {
        return false;
    }
    text = TrimLeft(text);
    return ReadSignedNumber(text, y) && Trim(text).empty();
}

// The lines of a text, ended by LF, CR LF or CR alone, numbered from 1. A
// final line end does not start another, empty line.
class LineReader {
public:
    explicit LineReader(std::string_view text) noexcept : rest(text) {}

    bool Next(std::string_view& line) noexcept
    {
        if (rest.empty()) {
            return false;
        }
        const std::size_t end = LineEnd(rest, 0);
        if (end == rest.size()) {
            line = rest;
            rest = {};
        } else {
            line = rest.substr(0, end);
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }
        ++number;
        return true;
    }

    // The first line that is not blank, or false when there is none.
    bool NextNonBlank(std::string_view& line) noexcept
    {
        while (Next(line)) {
            if (!Trim(line).empty()) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] Count Number() const noexcept { return number; }
    [[nodiscard]] std::string_view Rest() const noexcept { return rest; }

private:
    std::string_view rest;
    Count number = 0;
};

// ---------------------------------------------------------------- error text

std::string Where(std::string_view format, Count line)
{
    std::string where(format);
    if (line > 0) {
        where += ", line " + std::to_string(line);
    }
    return where;
}

// Text from the file as a message quotes it.
std::string Quoted(std::string_view text)
{
    return QuotedText(text, 40);
}

std::string CharacterName(char c)
{
    if (c > ' ' && c <= '~') {
        return std::string("'") + c + "'";
    }
    if (c == ' ') {
        return "a space";
    }
    constexpr char Hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("the byte 0x") + Hex[byte >> 4] + Hex[byte & 15];
}

std::string SizeText(Count size)
{
    return size >= Saturated ? "over " + std::to_string(Saturated) : std::to_string(size);
}

// Where a pattern is sound but larger than the board: its size is the news,
// not where in the file it showed.
PatternRead TooLarge(std::string& error, Count width, Count height)
{
    error = "The pattern is " + SizeText(width) + " × " + SizeText(height) + " cells, too large for the " +
            std::to_string(WorldSize) + " × " + std::to_string(WorldSize) + " board";
    return PatternRead::TooLarge;
}

PatternRead Damaged(std::string& error, std::string reason)
{
    error = std::move(reason);
    return PatternRead::Damaged;
}

// The rule as the file names it, blanks trimmed; false for one too long to
// be any rule's name.
bool TakeRule(std::string_view text, std::string& rule)
{
    text = Trim(text);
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

// ---------------------------------------------------------------- RLE

bool IsRleHeader(std::string_view line) noexcept
{
    line = TrimLeft(line);
    return !line.empty() && Lower(line.front()) == 'x' && StartsWithNoCase(TrimLeft(line.substr(1)), "=");
}

// "x = m, y = n" with an optional ", rule = r" (the rest of the line, since a
// grid suffix holds a comma of its own).
bool ReadRleHeader(std::string_view text, Count& width, Count& height, std::string_view& rule) noexcept
{
    const auto key = [&text](std::string_view name) {
        text = TrimLeft(text);
        if (!StartsWithNoCase(text, name)) {
            return false;
        }
        text = TrimLeft(text.substr(name.size()));
        if (text.empty() || text.front() != '=') {
            return false;
        }
        text = TrimLeft(text.substr(1));
        return true;
    };
    const auto comma = [&text] {
        text = TrimLeft(text);
        if (!text.empty() && text.front() == ',') {
            text = TrimLeft(text.substr(1));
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
    if (text.empty()) {
        return true;
    }
    if (!key("rule")) {
        return false;
    }
    rule = Trim(text);
    return true;
}

// Golly's letters for states beyond live: A to X are 1 to 24, and a
// prefix p to y before one of them adds 24 for each step from p on, so that
// pA is 25 and yO 255.
constexpr int StateLetters = 24;
constexpr int HighestState = 255;

bool IsStateLetter(char c) noexcept
{
    return c >= 'A' && c < 'A' + StateLetters;
}

bool IsStatePrefix(char c) noexcept
{
    return c >= 'p' && c <= 'y';
}

std::string StateTag(int state)
{
    std::string tag;
    if (state > StateLetters) {
        tag += static_cast<char>('p' + (state - 1) / StateLetters - 1);
    }
    tag += static_cast<char>('A' + (state - 1) % StateLetters);
    return tag;
}

// A line of RLE cells with no header before it: only run counts, 'b', '.',
// 'o', state letters, '$' and '!', with at least one tag that no plaintext
// row holds (a line of numbers alone is no pattern).
bool IsRleCellLine(std::string_view line) noexcept
{
    bool rle = false;
    for (const char c : Trim(line)) {
        if (c == 'b' || c == 'o' || c == '$' || c == '!') {
            rle = true;
        } else if (!IsDigit(c) && c != '.' && !IsBlank(c) && !IsStateLetter(c) && !IsStatePrefix(c)) {
            return false;
        }
    }
    return rle;
}

PatternRead ReadRle(std::string_view text, Pattern& result, std::string& error)
{
    LineReader lines(text);
    std::string_view line;
    std::string name, rule;
    bool named = false, found = false;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trim(line);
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
            name = Trim(trimmed.substr(2));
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
        if (!Trim(headerRule).empty() && !TakeRule(headerRule, rule)) {
            return Damaged(error, LongRuleError(Where("RLE", lines.Number())));
        }
        cells = lines.Rest();
        lineNumber = lines.Number() + 1;
    } else {
        cells = text.substr(static_cast<std::size_t>(line.data() - text.data()));
        lineNumber = lines.Number();
    }
    const bool boxed = width != 0 || height != 0;
    if (width > WorldSize || height > WorldSize) {
        return TooLarge(error, width, height);
    }
    Pattern pattern = boxed ? Pattern::Dead(static_cast<int>(width), static_cast<int>(height))
                            : Pattern::Dead(WorldSize, WorldSize);

    bool lineStart = true;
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
        if (IsBlank(c)) {
            continue;
        }
        if (c == '#' && lineStart) {
            at = LineEnd(cells, at) - 1;
            continue;
        }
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
            state = (c - 'p' + 1) * StateLetters + (letter - 'A' + 1);
            if (state > HighestState) {
                return Damaged(error, Where("RLE", lineNumber) + ": " + std::string{c, letter} + " is state " +
                                          std::to_string(state) + ", above " + std::to_string(HighestState) +
                                          ", the highest a pattern holds");
            }
        }
        if (c == 'b' || c == '.') {
            x = std::min(x + run, Saturated);
        } else if (state > 0) {
            const Count end = std::min(x + run, Saturated);
            if (boxed && (y >= height || end > width)) {
                return Damaged(error, Where("RLE", lineNumber) + ": live cells lie outside the " +
                                          std::to_string(width) + " × " + std::to_string(height) +
                                          " box the header gives");
            }
            // Past the board only the size is kept, for the message.
            for (Count i = x; i < std::min(end, Count{WorldSize}) && y < WorldSize; ++i) {
                pattern.SetState(static_cast<int>(i), static_cast<int>(y), static_cast<std::uint8_t>(state));
            }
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

// ---------------------------------------------------------------- plaintext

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
        if (const std::string_view comment = TrimLeft(line); !comment.empty() && comment.front() == '!') {
            const std::string_view words = Trim(comment.substr(1));
            if (!named && StartsWithNoCase(words, "name:")) {
                name = Trim(words.substr(5));
                named = true;
            }
            continue;
        }
        const std::string_view row = TrimRight(line);
        if (row.empty()) {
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

// ---------------------------------------------------------------- Life 1.05 and 1.06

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
        const std::string_view trimmed = Trim(line);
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
                if (Trim(trimmed.substr(2)).empty()) {
                    left = top = 0;
                } else if (!ReadTwoNumbers(trimmed.substr(2), left, top)) {
                    error = Where(format, lines.Number()) + ": a \"#P\" line needs the block's x and y, as \"#P -3 2\"";
                    return false;
                }
                row = 0;
            }
            continue;
        }
        if (version105) {
            // Blanks before a row would shift it, so only trailing ones go.
            const std::string_view cells = TrimRight(line);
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
            live(x, y);
        }
    }
    return true;
}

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

// ---------------------------------------------------------------- MCell

// MCell's prefixes for states above 24: a before A is 25, j before O 255.
bool IsMCellPrefix(char c) noexcept
{
    return c >= 'a' && c <= 'j';
}

// The games whose rules a pattern of this program can name: Life's and
// Generations' rules are written as Golly writes them.
bool IsGame(std::string_view game, std::string_view name) noexcept
{
    return game.size() == name.size() && StartsWithNoCase(game, name);
}

PatternRead ReadMCell(std::string_view text, Pattern& result, std::string& error)
{
    CellWindow window;
    const auto put = [&](Count x, Count y, int state) { window.Put(x, y, static_cast<std::uint8_t>(state)); };

    LineReader lines(text);
    std::string_view line;
    lines.NextNonBlank(line); // the "#MCell" line
    std::string game, rule, name;
    Count gameLine = 0, boardWidth = 0, boardHeight = 0;
    bool board = false, wrapped = false, cells = false;
    Count x = 0, y = 0;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) {
            continue;
        }
        const std::string where = Where("MCell", lines.Number());
        if (trimmed.front() != '#') {
            return Damaged(error, where + ": expected a line starting with '#' (\"#L\" for cells)");
        }
        const std::string_view key = trimmed.substr(0, std::min(trimmed.find(' '), trimmed.find('\t')));
        const std::string_view value = Trim(trimmed.substr(key.size()));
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
            bool sized = ReadNumber(size, boardWidth) && !size.empty() && Lower(size.front()) == 'x';
            if (sized) {
                size.remove_prefix(1);
                sized = ReadNumber(size, boardHeight) && Trim(size).empty();
            }
            if (!sized) {
                return Damaged(error, where + ": \"#BOARD\" needs the board's size, as \"#BOARD 100x100\"");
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
            bool counted = false;
            for (std::size_t at = 0; at < value.size(); ++at) {
                const char c = value[at];
                if (IsBlank(c)) {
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
                    const char letter = at + 1 < value.size() ? value[at + 1] : '\0';
                    if (!IsStateLetter(letter)) {
                        return Damaged(error, where + ": " + CharacterName(c) +
                                                  " starts a state and needs a letter A to X after it");
                    }
                    ++at;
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
                for (Count i = x; i < end && i - x < CellWindow::Side; ++i) {
                    put(i, y, state);
                }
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
    if (!cells) {
        return Damaged(error, "MCell: there are no \"#L\" lines, no cells");
    }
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
        rule += (wrapped ? ":T" : ":P") + std::to_string(boardWidth) + "," + std::to_string(boardHeight);
    }
    return window.Take(result, error, std::move(rule), std::move(name));
}

// ---------------------------------------------------------------- writing

// The length of text's longest front that fits in limit bytes without
// cutting a UTF-8 sequence (a hard cut when no boundary is found).
std::size_t FittingLength(std::string_view text, std::size_t limit) noexcept
{
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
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
            const std::size_t space = text.substr(0, cut + 1).rfind(' ');
            if (space != std::string_view::npos && space > 0) {
                cut = space;
            }
        }
        out += "#C ";
        out += text.substr(0, cut);
        out += '\n';
        text.remove_prefix(cut);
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
    const std::string_view first = TrimLeft(line);
    Pattern result;
    std::string reason;
    PatternRead read = PatternRead::Damaged;
    if (StartsWithNoCase(first, "#Life")) {
        const std::string_view version = Trim(first.substr(5));
        if (version == "1.05" || version == "1.06") {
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
    if (!Trim(pattern.Name).empty()) {
        std::string name(Trim(pattern.Name));
        std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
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

    const int width = std::max(pattern.Width, 0);
    const int height = std::max(pattern.Height, 0);
    std::string rule(Trim(pattern.Rule));
    std::replace_if(rule.begin(), rule.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out += "x = " + std::to_string(width) + ", y = " + std::to_string(height) + ", rule = " +
           (rule.empty() ? std::string("B3/S23") : rule) + "\n";

    // Golly's letters where there are more states than two, b and o else.
    const bool states = pattern.States() > 2;
    const auto tagOf = [states](int state) {
        return states ? (state == 0 ? std::string(".") : StateTag(state)) : std::string(state == 0 ? "b" : "o");
    };
    std::string line;
    const auto token = [&](int count, std::string_view tag) {
        std::string item = count > 1 ? std::to_string(count) : std::string();
        // Golly keeps room for a two-letter state after every count where
        // there are more states than two; the same breaks keep its text.
        const std::size_t room = item.size() + (states ? 2 : tag.size());
        item += tag;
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
        lastRow = j;
    }
    token(1, "!");
    out += line;
    out += '\n';
    return out;
}
