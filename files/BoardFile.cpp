#include "BoardFile.h"

#include "InputFile.h"
#include "PatternFile.h"
#include "WorldFile.h"

#include <cctype>

FileKind ReadWorldOrPattern(const std::filesystem::path& path, World& world, Pattern& pattern, std::string& error)
{
    InputFile file(path);
    if (!file.IsOpen()) {
        error = file.Error().message();
        return FileKind::Unreadable;
    }
    std::istream& in = file.Stream();
    // The leading white space is kept for the pattern reader, whose errors
    // name line numbers; a world file's reading skips it anyway.
    std::string text;
    for (int c = in.peek(); c != std::char_traits<char>::eof() && std::isspace(c) != 0; c = in.peek()) {
        text += static_cast<char>(in.get());
        if (text.size() > PatternFileLimit) {
            break;
        }
    }
    const int first = in.peek();
    if (first == std::char_traits<char>::eof() || std::isdigit(first) != 0 || first == '+' || first == '-') {
        ReadWorldValues(world, in);
        return FileKind::WorldValues;
    }
    std::string rest;
    if (!ReadRest(in, rest, PatternFileLimit - std::min(text.size(), PatternFileLimit))) {
        error = "The file is larger than " + std::to_string(PatternFileLimit >> 20) + " MB, too large for a pattern.";
        return FileKind::Damaged;
    }
    text += rest;
    Pattern read;
    if (!ParsePattern(text, read, error)) {
        return FileKind::Damaged;
    }
    pattern = std::move(read);
    return FileKind::PatternText;
}

FileKind ReadStartingBoard(const std::filesystem::path& path, CellValue live, World& board, std::string& error)
{
    World read{};
    Pattern pattern;
    const FileKind kind = ReadWorldOrPattern(path, read, pattern, error);
    if (kind == FileKind::PatternText) {
        PlaceCentred(read, pattern, live);
    }
    if (kind == FileKind::WorldValues || kind == FileKind::PatternText) {
        board = read;
    }
    return kind;
}

