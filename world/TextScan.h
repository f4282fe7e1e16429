// The text scanner of the rule parser and the pattern readers: blanks,
// digits, letter case, decimal numbers that saturate and lines. It works on
// bytes and knows ASCII only, so it reads a text the same in every locale:
// a byte above 0x7F is never a blank, a digit or a letter. Nothing here
// allocates or throws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace TextScan {

using Count = std::int64_t;

// Numbers read stop growing here: far past any board, and far enough below
// the type's limit that adding two of them, or a row's length to one, cannot
// overflow.
inline constexpr Count Saturated = 1'000'000'000'000'000;

// The blanks inside a pattern file's line (its line ends have split it
// already).
inline constexpr std::string_view PatternBlanks = " \t\v\f";

// The blanks around a rule's text, which may come as a whole line with its
// end.
inline constexpr std::string_view RuleBlanks = " \t\r\n";

constexpr bool IsBlank(char c, std::string_view blanks) noexcept
{
    return blanks.find(c) != std::string_view::npos;
}

constexpr bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

constexpr bool AllDigits(std::string_view text) noexcept
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

constexpr bool IsLetter(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept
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

constexpr std::string_view TrimLeft(std::string_view text, std::string_view blanks) noexcept
{
    while (!text.empty() && IsBlank(text.front(), blanks)) {
        text.remove_prefix(1);
    }
    return text;
}

constexpr std::string_view TrimRight(std::string_view text, std::string_view blanks) noexcept
{
    while (!text.empty() && IsBlank(text.back(), blanks)) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr std::string_view Trim(std::string_view text, std::string_view blanks) noexcept
{
    return TrimRight(TrimLeft(text, blanks), blanks);
}

// Appends a decimal digit to a count that saturates rather than overflows.
constexpr Count AddDigit(Count value, char digit) noexcept
{
    return std::min(value * 10 + static_cast<Count>(digit - '0'), Saturated);
}

// Reads the unsigned decimal number at the front of text, saturating, and
// takes it off; false, with value 0, when text starts with no digit.
constexpr bool ReadNumber(std::string_view& text, Count& value) noexcept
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

// ReadNumber after an optional '-' or '+' (taken off even when no digit
// follows).
constexpr bool ReadSignedNumber(std::string_view& text, Count& value) noexcept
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
constexpr std::size_t LineEnd(std::string_view text, std::size_t from) noexcept
{
    while (from < text.size() && text[from] != '\n' && text[from] != '\r') {
        ++from;
    }
    return from;
}

// The lines of a text, ended by LF, CR LF or CR alone, numbered from 1. A
// final line end does not start another, empty line.
class LineReader {
public:
    constexpr explicit LineReader(std::string_view text) noexcept : rest(text) {}

    constexpr bool Next(std::string_view& line) noexcept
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

    // The next line that holds more than PatternBlanks, or false when there
    // is none.
    constexpr bool NextNonBlank(std::string_view& line) noexcept
    {
        while (Next(line)) {
            if (!Trim(line, PatternBlanks).empty()) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] constexpr Count Number() const noexcept { return number; }
    [[nodiscard]] constexpr std::string_view Rest() const noexcept { return rest; }

private:
    std::string_view rest;
    Count number = 0;
};

} // namespace TextScan
