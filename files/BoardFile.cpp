#include "BoardFile.h"

#include "FileError.h"
#include "Gzip.h"
#include "InputFile.h"
#include "LifeRule.h"
#include "Limits.h"
#include "PatternFile.h"
#include "ShownText.h"
#include "WorldFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// White space as a world file's reader skips it, in the "C" locale whatever
// the program's own locale is.
bool IsWhiteSpace(int c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The one test of which kind a file is, on its first character after white
// space: a world file starts with a number, or holds nothing but white space.
// No pattern format starts that way.
bool StartsAWorldFile(int first) noexcept
{
    return first == std::char_traits<char>::eof() || (first >= '0' && first <= '9') || first == '+' || first == '-';
}

// What a file that holds no world or pattern is, where its first bytes or a
// word a Golly script cannot do without say so: the words after "it is", or
// nothing.
std::string_view KnownKind(std::string_view text) noexcept
{
    const auto first = std::find_if_not(text.begin(), text.end(), [](char c) { return IsWhiteSpace(c); });
    const std::string_view start = text.substr(static_cast<std::size_t>(first - text.begin()));
    if (start.starts_with("[M2]")) {
        return "a macrocell file (Golly's .mc), which Tintwheel does not read";
    }
    if (text.starts_with("\x89PNG")) {
        return "a PNG image";
    }
    if (text.starts_with("GIF87a") || text.starts_with("GIF89a")) {
        return "a GIF image";
    }
    if (text.starts_with("\xFF\xD8\xFF")) {
        return "a JPEG image";
    }
    // "RIFF", the size, "WEBP": a shorter text is no WebP (and has no eighth byte).
    if (text.size() >= 12 && text.starts_with("RIFF") && text.substr(8, 4) == "WEBP") {
        return "a WebP image";
    }
    if (start.starts_with("--") || text.find("golly()") != std::string_view::npos) {
        return "a Lua script";
    }
    if (text.find("import golly") != std::string_view::npos || text.find("from golly") != std::string_view::npos) {
        return "a Python script";
    }
    if (start.starts_with("#!")) {
        return "a script";
    }
    return {};
}

std::string HoldsNothing(std::string_view text)
{
    const std::string_view kind = KnownKind(text);
    return "The file holds no world or pattern" + (kind.empty() ? std::string() : ": it is " + std::string(kind)) + ".";
}

std::string TooLargeForAPattern()
{
    return "It is larger than " + std::to_string(MaxPatternText >> 20) + " MB, too large for a pattern.";
}

constexpr int WorldValues = WorldSize * WorldSize;

// The line, counted from 1, that the byte at `at` is on; a line ends in LF,
// CR LF or CR alone.
int LineAt(std::string_view text, std::size_t at) noexcept
{
    int line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::size_t SkipWhiteSpace(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && IsWhiteSpace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// Where the reading of the first count values ends, exactly as the world
// reader's own extraction leaves its stream.
std::size_t AfterValues(std::string_view text, int count)
{
    if (count == 0) {
        return 0;
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    std::int32_t value = 0;
    for (int i = 0; i < count; ++i) {
        in >> value;
    }
    // The last value may end the text: the stream is then at its end.
    const auto at = in.tellg();
    return at < 0 ? text.size() : static_cast<std::size_t>(at);
}

// Why a world file's reading stopped after `read` values, fewer than all:
// "Read 1 of 10 000 values: line 1 ends the file."
std::string ShortWorld(std::string_view text, int read)
{
    const std::size_t stop = SkipWhiteSpace(text, AfterValues(text, read));
    const std::string line = "line " + std::to_string(LineAt(text, stop));
    std::string why;
    if (stop >= text.size()) {
        why = line + " ends the file";
    } else {
        std::size_t end = stop;
        while (end < text.size() && !IsWhiteSpace(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        const std::string_view word = text.substr(stop, end - stop);
        const std::size_t digit = word.front() == '+' || word.front() == '-' ? 1 : 0;
        const bool number = digit < word.size() && word[digit] >= '0' && word[digit] <= '9';
        why = line + ": " + QuotedText(word, 40) + (number ? " is beyond what a cell holds" : " is not a number");
    }
    return "Read " + GroupedNumber(read) + " of " + GroupedNumber(WorldValues) + " values: " + why + ".";
}

// The text after a whole world's values: white space alone, or the one line
// that names the rule and the tail (WorldFile.h) and then white space. A line
// that is there and is not that line refuses the file.
bool ReadNoteLine(std::string_view text, std::size_t at, std::optional<WorldNote>& note, std::string& error)
{
    const std::size_t start = SkipWhiteSpace(text, at);
    if (start >= text.size()) {
        return true;
    }
    const std::string where = "World file, line " + std::to_string(LineAt(text, start)) + ": ";
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (const std::size_t more = SkipWhiteSpace(text, end); more < text.size()) {
        error = "World file, line " + std::to_string(LineAt(text, more)) + ": " +
                QuotedText(text.substr(more, std::min(text.find_first_of("\r\n", more), text.size()) - more), 40) +
                " follows the line of the rule and the tail.";
        return false;
    }
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
        const auto blank = [&](std::size_t k) { return IsWhiteSpace(static_cast<unsigned char>(line[k])); };
        if (blank(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !blank(j)) {
            ++j;
        }
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    if (words.size() != 4 || words[0] != "rule" || words[2] != "tail") {
        error = where + QuotedText(line, 60) + " is not the line of the rule and the tail after the " +
                GroupedNumber(WorldValues) + " values (\"rule B3/S23 tail 50\").";
        return false;
    }
    LifeRule rule;
    std::string why;
    if (!ParseRule(words[1], rule, why)) {
        error = where + "the rule " + QuotedText(words[1], 40) + " cannot be read: " + why;
        return false;
    }
    const std::string_view tail = words[3];
    const bool digits = !tail.empty() && tail.size() <= 3 &&
                        std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int length = digits ? std::stoi(std::string(tail)) : -1;
    if (length < 0 || length > MaxTailLength) {
        error = where + "the tail " + QuotedText(tail, 40) + " is not a whole number from 0 to " +
                std::to_string(MaxTailLength) + ".";
        return false;
    }
    note = WorldNote{std::string(words[1]), length};
    return true;
}

// A pattern's text into pattern, which is touched only when it was read.
FileKind ReadPatternText(std::string_view text, Pattern& pattern, std::string& error)
{
    Pattern read;
    switch (ReadPattern(text, read, error)) {
    case PatternRead::Read: break;
    case PatternRead::Damaged:
        // A script or an image is no damaged pattern: say what it is.
        if (!KnownKind(text).empty()) {
            error = HoldsNothing(text);
        }
        return FileKind::Damaged;
    case PatternRead::TooLarge: return FileKind::TooLarge;
    }
    pattern = std::move(read);
    return FileKind::PatternText;
}

// A gzipped file's bytes, inflated and read as the file they hold.
FileKind ReadGzipped(std::string_view bytes, World& world, Pattern& pattern, std::string& error,
                     std::optional<WorldNote>* note)
{
    std::string text;
    if (Gunzip(bytes, text, MaxPatternText, error) != GunzipResult::Done) {
        return FileKind::Damaged;
    }
    // A file inside a file is not read again: one layer is what gzip makes.
    if (IsGzip(text)) {
        error = "The file is compressed twice.";
        return FileKind::Damaged;
    }
    const FileKind kind = ReadWorldOrPatternText(text, world, pattern, error, note);
    if (kind == FileKind::Damaged) {
        error = "Inflated from gzip: " + error;
    }
    return kind;
}

} // namespace

bool IsWorldFileText(std::string_view text) noexcept
{
    const auto first = std::find_if_not(text.begin(), text.end(), [](char c) { return IsWhiteSpace(c); });
    return StartsAWorldFile(first == text.end() ? std::char_traits<char>::eof() : static_cast<unsigned char>(*first));
}

FileKind ReadWorldOrPattern(const std::filesystem::path& path, World& world, Pattern& pattern, std::string& error,
                            std::optional<WorldNote>* note)
{
    InputFile file(path);
    if (!file.IsOpen()) {
        error = FileErrorText(file.Error());
        return FileKind::Unreadable;
    }
    // The whole file, to the one bound every way in keeps, read as a text
    // given any other way is: the same bytes give the same answer.
    std::string bytes;
    const bool whole = ReadRest(file.Stream(), bytes, MaxPatternText);
    // The stream ends at a failed read as at the file's end.
    if (file.Error()) {
        error = FileErrorText(file.Error());
        return FileKind::Unreadable;
    }
    if (!whole) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
    }
    return ReadWorldOrPatternText(bytes, world, pattern, error, note);
}

FileKind ReadWorldOrPatternText(std::string_view text, World& world, Pattern& pattern, std::string& error,
                                std::optional<WorldNote>* note)
{
    if (text.size() > MaxPatternText) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
    }
    if (IsGzip(text)) {
        return ReadGzipped(text, world, pattern, error, note);
    }
    if (IsWorldFileText(text)) {
        std::istringstream in{std::string(text)};
        in.imbue(std::locale::classic());
        World read = world;
        const int values = ReadWorldValues(read, in);
        if (values == 0) {
            error = HoldsNothing(text);
            return FileKind::Damaged;
        }
        std::optional<WorldNote> named;
        error.clear();
        if (values < WorldValues) {
            error = ShortWorld(text, values);
        } else if (!ReadNoteLine(text, AfterValues(text, values), named, error)) {
            return FileKind::Damaged;
        }
        if (note != nullptr) {
            *note = named;
        }
        world = read;
        return FileKind::WorldValues;
    }
    return ReadPatternText(text, pattern, error);
}
