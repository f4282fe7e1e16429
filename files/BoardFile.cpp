#include "BoardFile.h"

#include "FileError.h"
#include "Gzip.h"
#include "InputFile.h"
#include "PatternFile.h"
#include "WorldFile.h"

#include <algorithm>
#include <istream>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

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
    if (text.starts_with("RIFF") && text.substr(8, 4) == "WEBP") {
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
    return "The file is larger than " + std::to_string(PatternFileLimit >> 20) + " MB, too large for a pattern.";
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
    if (Gunzip(bytes, text, PatternFileLimit, error) != GunzipResult::Done) {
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
    std::istream& in = file.Stream();
    // The stream ends at a failed read as at the file's end: each way out
    // asks whether that was a read error before anything is changed.
    const auto failedRead = [&file, &error] {
        if (!file.Error()) {
            return false;
        }
        error = FileErrorText(file.Error());
        return true;
    };
    if (in.peek() == 0x1F) {
        std::string bytes;
        if (!ReadRest(in, bytes, PatternFileLimit)) {
            error = TooLargeForAPattern();
            return FileKind::Damaged;
        }
        if (failedRead()) {
            return FileKind::Unreadable;
        }
        if (IsGzip(bytes)) {
            return ReadGzipped(bytes, world, pattern, error, note);
        }
        return ReadPatternText(bytes, pattern, error);
    }
    // The leading white space is kept for the pattern reader, whose errors
    // name line numbers; a world file's reading skips it anyway.
    std::string text;
    for (int c = in.peek(); IsWhiteSpace(c); c = in.peek()) {
        text += static_cast<char>(in.get());
        if (text.size() > PatternFileLimit) {
            break;
        }
    }
    if (const int first = in.peek(); StartsAWorldFile(first)) {
        World values = world;
        const int read = ReadWorldValues(values, in);
        std::optional<WorldNote> readNote;
        if (read == WorldSize * WorldSize && note != nullptr) {
            readNote = ReadWorldNote(in);
        }
        if (failedRead()) {
            return FileKind::Unreadable;
        }
        if (read > 0) {
            world = values;
            if (read == WorldSize * WorldSize && note != nullptr) {
                *note = readNote;
            }
            return FileKind::WorldValues;
        }
        // Not one value: what the file is, from its start (a sign the
        // failed value took, and a few kilobytes after it).
        in.clear();
        std::string start = first == '+' || first == '-' ? std::string(1, static_cast<char>(first)) : std::string();
        std::string rest;
        static_cast<void>(ReadRest(in, rest, 4096));
        if (failedRead()) {
            return FileKind::Unreadable;
        }
        error = HoldsNothing(start + rest.substr(0, 4096));
        return FileKind::Damaged;
    }
    std::string rest;
    if (!ReadRest(in, rest, PatternFileLimit - std::min(text.size(), PatternFileLimit))) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
    }
    if (failedRead()) {
        return FileKind::Unreadable;
    }
    text += rest;
    return ReadPatternText(text, pattern, error);
}

FileKind ReadWorldOrPatternText(std::string_view text, World& world, Pattern& pattern, std::string& error,
                                std::optional<WorldNote>* note)
{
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
        if (values == WorldSize * WorldSize && note != nullptr) {
            *note = ReadWorldNote(in);
        }
        world = read;
        return FileKind::WorldValues;
    }
    if (text.size() > PatternFileLimit) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
    }
    return ReadPatternText(text, pattern, error);
}
