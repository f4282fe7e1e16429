#include "PatternFile.h"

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

bool IsSpace(char c) noexcept
{
    return IsBlank(c) || c == '\n' || c == '\r';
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

// Text from the file made safe for a one-line message: printable ASCII only,
// cut short when long.
std::string Quoted(std::string_view text)
{
    constexpr std::size_t Longest = 40;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < Longest; ++i) {
        const char c = text[i];
        quoted += c >= ' ' && c <= '~' ? c : '?';
    }
    if (text.size() > Longest) {
        quoted += "...";
    }
    return quoted + "\"";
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

std::string SizeError(const std::string& where, Count width, Count height)
{
    return where + ": the pattern is " + SizeText(width) + " × " + SizeText(height) +
           " cells; the board holds at most " + std::to_string(WorldSize) + " × " + std::to_string(WorldSize);
}

std::string RuleError(const std::string& where, std::string_view rule)
{
    return where + ": the rule " + Quoted(Trim(rule)) +
           " is not Conway's Life (B3/S23); Tintwheel plays only that rule";
}

// ---------------------------------------------------------------- the rule

// The neighbour counts in digits ("23") as bits; false for anything but 0-8.
bool NeighbourCounts(std::string_view digits, unsigned& counts) noexcept
{
    counts = 0;
    for (const char c : digits) {
        if (c < '0' || c > '8') {
            return false;
        }
        counts |= 1U << static_cast<unsigned>(c - '0');
    }
    return true;
}

// Whether a rule as files write it is Conway's Life: "B3/S23" in either order
// and any case, with or without the slash, the old survival-first "23/3", or
// "Life". A missing rule means Life too. A bounded-grid suffix (":T100,100")
// says where the pattern runs, not how, so it is ignored.
bool IsConwaysLife(std::string_view rule)
{
    rule = Trim(rule);
    if (rule.empty()) {
        return true;
    }
    rule = Trim(rule.substr(0, rule.find(':')));
    if (rule.empty() || rule.size() > 32) {
        return false;
    }
    std::string lower(rule);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    if (lower == "life") {
        return true;
    }
    const std::string_view text(lower);
    unsigned birth = 0, survival = 0;
    const auto lettered = [&](char second, unsigned& first, unsigned& other) {
        const std::size_t at = text.find(second);
        if (at == std::string_view::npos) {
            return false;
        }
        std::string_view firstDigits = text.substr(1, at - 1);
        if (!firstDigits.empty() && firstDigits.back() == '/') {
            firstDigits.remove_suffix(1);
        }
        return NeighbourCounts(firstDigits, first) && NeighbourCounts(text.substr(at + 1), other);
    };
    bool read = false;
    if (text.front() == 'b') {
        read = lettered('s', birth, survival);
    } else if (text.front() == 's') {
        read = lettered('b', survival, birth);
    } else if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        read = NeighbourCounts(text.substr(0, slash), survival) && NeighbourCounts(text.substr(slash + 1), birth);
    }
    return read && birth == (1U << 3) && survival == ((1U << 2) | (1U << 3));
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

bool IsMultiStateLetter(char c) noexcept
{
    return (c >= 'A' && c <= 'X') || (c >= 'p' && c <= 'y');
}

bool ReadRle(std::string_view text, Pattern& result, std::string& error)
{
    LineReader lines(text);
    std::string_view line;
    std::string name;
    bool named = false;
    for (;;) {
        if (!lines.Next(line)) {
            error = "RLE: the header line \"x = <width>, y = <height>\" is missing";
            return false;
        }
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed.front() != '#') {
            break;
        }
        // #N names the pattern, #r gives the rule (as old writers did); #C,
        // #O, #CXRLE and the rest describe it and change nothing.
        if (trimmed.size() >= 2 && trimmed[1] == 'N' && !named) {
            name = Trim(trimmed.substr(2));
            named = true;
        } else if (trimmed.size() >= 2 && trimmed[1] == 'r' && !IsConwaysLife(trimmed.substr(2))) {
            error = RuleError(Where("RLE", lines.Number()), trimmed.substr(2));
            return false;
        }
    }

    Count width = 0, height = 0;
    std::string_view rule;
    if (!ReadRleHeader(line, width, height, rule)) {
        error = Where("RLE", lines.Number()) + ": expected the header \"x = <width>, y = <height>, rule = B3/S23\"";
        return false;
    }
    if (!IsConwaysLife(rule)) {
        error = RuleError(Where("RLE", lines.Number()), rule);
        return false;
    }
    if (width > WorldSize || height > WorldSize) {
        error = SizeError(Where("RLE", lines.Number()), width, height);
        return false;
    }
    Pattern pattern = Pattern::Dead(static_cast<int>(width), static_cast<int>(height), std::move(name));

    const std::string_view cells = lines.Rest();
    Count lineNumber = lines.Number() + 1;
    bool lineStart = true;
    Count x = 0, y = 0, count = 0;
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
            error = Where("RLE", lineNumber) + ": a run count of 0";
            return false;
        }
        const Count run = counted ? count : 1;
        count = 0;
        counted = false;
        if (c == 'b' || c == '.') {
            x = std::min(x + run, Saturated);
        } else if (c == 'o') {
            if (y >= height || x + run > width) {
                error = Where("RLE", lineNumber) + ": live cells lie outside the " + std::to_string(width) + " × " +
                        std::to_string(height) + " box the header gives";
                return false;
            }
            for (Count i = 0; i < run; ++i) {
                pattern.SetLive(static_cast<int>(x + i), static_cast<int>(y));
            }
            x += run;
        } else if (c == '$') {
            y = std::min(y + run, Saturated);
            x = 0;
        } else if (IsMultiStateLetter(c)) {
            error = Where("RLE", lineNumber) + ": " + CharacterName(c) +
                    " is a state of a multi-state pattern; Tintwheel reads only two states (b dead, o live)";
            return false;
        } else {
            error = Where("RLE", lineNumber) + ": " + CharacterName(c) +
                    " cannot stand among the cells (b dead, o live, $ end of row, ! end)";
            return false;
        }
    }
    result = std::move(pattern);
    return true;
}

// ---------------------------------------------------------------- plaintext

bool ReadPlaintext(std::string_view text, Pattern& result, std::string& error)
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
                error = Where("Plaintext", lines.Number()) + ": " + CharacterName(c) +
                        " is not a cell (rows hold '.' for dead cells and 'O' or '*' for live ones)";
                return false;
            }
        }
        width = std::max(width, std::min(static_cast<Count>(row.size()), Saturated));
        rows = std::min(rows + 1, Saturated);
    }
    if (width > WorldSize || rows > WorldSize) {
        error = SizeError("Plaintext", width, rows);
        return false;
    }
    Pattern pattern = Pattern::Dead(static_cast<int>(width), static_cast<int>(rows), std::move(name));
    for (int j = 0; j < pattern.Height; ++j) {
        for (int i = 0; i < pattern.Width; ++i) {
            pattern.SetLive(i, j, board.IsLive(i, j));
        }
    }
    result = std::move(pattern);
    return true;
}

// ---------------------------------------------------------------- Life 1.05 and 1.06

// Calls live(x, y) for every live cell, in file coordinates; false and the
// reason on the first damaged line.
template <typename Sink>
bool ScanLife(std::string_view text, bool version105, const Sink& live, std::string& error)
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
            // #D and #C describe, #N asks for Conway's rule; #R names a rule
            // (survival/birth) and #P starts a block of Life 1.05 rows.
            const char kind = trimmed.size() > 1 ? trimmed[1] : '\0';
            if (kind == 'R' && !IsConwaysLife(trimmed.substr(2))) {
                error = RuleError(Where(format, lines.Number()), trimmed.substr(2));
                return false;
            }
            if (kind == 'P' && version105) {
                if (!ReadTwoNumbers(trimmed.substr(2), left, top)) {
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

bool ReadLife(std::string_view text, bool version105, Pattern& result, std::string& error)
{
    // One pass: cells within WorldSize - 1 of the first live cell, all a
    // pattern that fits can hold, go into a window around it while the box
    // is measured; a cell beyond the window makes the box too big anyway.
    constexpr Count Reach = WorldSize - 1;
    constexpr int Side = 2 * Reach + 1;
    Pattern window = Pattern::Dead(Side, Side);
    bool any = false;
    Count firstX = 0, firstY = 0, left = 0, top = 0, right = 0, bottom = 0;
    const auto live = [&](Count x, Count y) {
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
            window.SetLive(static_cast<int>(i), static_cast<int>(j));
        }
    };
    if (!ScanLife(text, version105, live, error)) {
        return false;
    }
    const Count width = any ? right - left + 1 : 0;
    const Count height = any ? bottom - top + 1 : 0;
    if (width > WorldSize || height > WorldSize) {
        error = SizeError(version105 ? "Life 1.05" : "Life 1.06", width, height);
        return false;
    }
    Pattern pattern = Pattern::Dead(static_cast<int>(width), static_cast<int>(height));
    const int offsetX = static_cast<int>(left - firstX + Reach), offsetY = static_cast<int>(top - firstY + Reach);
    for (int j = 0; j < pattern.Height; ++j) {
        for (int i = 0; i < pattern.Width; ++i) {
            pattern.SetLive(i, j, window.IsLive(offsetX + i, offsetY + j));
        }
    }
    result = std::move(pattern);
    return true;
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

// ---------------------------------------------------------------- the three entry points

bool ParsePattern(std::string_view text, Pattern& pattern, std::string& error)
{
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    LineReader lines(text);
    std::string_view line;
    if (!lines.NextNonBlank(line)) {
        error = "The text is empty: there is no pattern in it";
        return false;
    }
    const std::string_view first = TrimLeft(line);
    Pattern result;
    std::string reason;
    bool read = false;
    if (StartsWithNoCase(first, "#Life")) {
        const std::string_view version = Trim(first.substr(5));
        if (version == "1.05" || version == "1.06") {
            read = ReadLife(text, version == "1.05", result, reason);
        } else {
            reason = Where("Life", lines.Number()) + ": version " + Quoted(version) +
                     " is not one Tintwheel reads (1.05 or 1.06)";
        }
    } else if (first.front() == '#' || IsRleHeader(first)) {
        read = ReadRle(text, result, reason);
    } else if (first.front() == '!' || first.front() == '.' || first.front() == 'O' || first.front() == '*') {
        read = ReadPlaintext(text, result, reason);
    } else {
        reason = "Not a pattern Tintwheel reads: line " + std::to_string(lines.Number()) +
                 " starts none of RLE, plaintext (.cells), Life 1.05 or Life 1.06";
    }
    if (!read) {
        error = std::move(reason);
        return false;
    }
    pattern = std::move(result);
    return true;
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
    out += "x = " + std::to_string(width) + ", y = " + std::to_string(height) + ", rule = B3/S23\n";

    std::string line;
    const auto token = [&](int count, char tag) {
        std::string item = count > 1 ? std::to_string(count) : std::string();
        item += tag;
        if (!line.empty() && line.size() + item.size() > MaxRleLine) {
            out += line;
            out += '\n';
            line.clear();
        }
        line += item;
    };
    int lastRow = -1;
    for (int j = 0; j < height; ++j) {
        int end = width;
        while (end > 0 && !pattern.IsLive(end - 1, j)) {
            --end;
        }
        if (end == 0) {
            continue;
        }
        const int rowEnds = lastRow < 0 ? j : j - lastRow;
        if (rowEnds > 0) {
            token(rowEnds, '$');
        }
        for (int i = 0; i < end;) {
            const bool live = pattern.IsLive(i, j);
            int k = i;
            while (k < end && pattern.IsLive(k, j) == live) {
                ++k;
            }
            token(k - i, live ? 'o' : 'b');
            i = k;
        }
        lastRow = j;
    }
    token(1, '!');
    out += line;
    out += '\n';
    return out;
}

bool IsWorldFileText(std::string_view text) noexcept
{
    for (const char c : text) {
        if (!IsSpace(c)) {
            return IsDigit(c) || c == '+' || c == '-';
        }
    }
    return true;
}
