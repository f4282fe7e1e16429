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

std::string TooLargeForAPattern()
{
    return "The file is larger than " + std::to_string(PatternFileLimit >> 20) + " MB, too large for a pattern.";
}

// A pattern's text into pattern, which is touched only when it was read.
FileKind ReadPatternText(std::string_view text, Pattern& pattern, std::string& error)
{
    Pattern read;
    switch (ReadPattern(text, read, error)) {
    case PatternRead::Read:
        break;
    case PatternRead::Damaged:
        return FileKind::Damaged;
    case PatternRead::TooLarge:
        return FileKind::TooLarge;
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
    if (in.peek() == 0x1F) {
        std::string bytes;
        if (!ReadRest(in, bytes, PatternFileLimit)) {
            error = TooLargeForAPattern();
            return FileKind::Damaged;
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
    if (StartsAWorldFile(in.peek())) {
        if (ReadWorldValues(world, in) == WorldSize * WorldSize && note != nullptr) {
            *note = ReadWorldNote(in);
        }
        return FileKind::WorldValues;
    }
    std::string rest;
    if (!ReadRest(in, rest, PatternFileLimit - std::min(text.size(), PatternFileLimit))) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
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
        if (ReadWorldValues(world, in) == WorldSize * WorldSize && note != nullptr) {
            *note = ReadWorldNote(in);
        }
        return FileKind::WorldValues;
    }
    if (text.size() > PatternFileLimit) {
        error = TooLargeForAPattern();
        return FileKind::Damaged;
    }
    return ReadPatternText(text, pattern, error);
}
