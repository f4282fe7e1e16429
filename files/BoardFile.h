// Opening a file the user chose, of either kind: a Tintwheel world file or a
// pattern from another Life program (PatternFile.h).
//
// A file that is empty or only white space, or whose first character after
// white space is a digit or a sign, is a world file, read exactly as
// LoadWorldFile reads it; anything else is read as a pattern. This is the
// one place that tells the two apart. A world file of which not one value
// can be read, and a file that is no pattern, is refused with the words
// "holds no world or pattern" and, where its start shows it, what it is (a
// script, a macrocell file, an image). A name that is not a regular file is
// refused at once, without blocking (InputFile.h).
#pragma once

#include "Pattern.h"
#include "World.h"
#include "WorldFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class FileKind {
    Unreadable,  // could not be opened: nothing was read; error is the reason in the user's terms
                 // ("Not a regular file", "Permission denied": FileErrorText)
    WorldValues, // a world file, read into the world
    PatternText, // a pattern, read into the pattern
    Damaged,     // neither: error says why
    TooLarge,    // a sound pattern that does not fit the board: error gives its size and the board's
};

// The most of a pattern file that is read; a longer one is refused.
inline constexpr std::size_t PatternFileLimit = std::size_t{64} << 20;

// Whether text is a world file's rather than a pattern's, by the same test
// ReadWorldOrPattern makes of a file.
[[nodiscard]] bool IsWorldFileText(std::string_view text) noexcept;

// Reads the file at path: a world file into world (its values up to the
// first bad one, as LoadWorldFile does), a pattern into pattern. world is
// touched only for a world file and pattern only for a pattern; error gets a
// one-line reason for a file that cannot be opened, is neither, or holds a
// pattern too large for the board.
// A world file's note of its rule and tail (WorldFile.h), if it has one, goes
// to note when given.
FileKind ReadWorldOrPattern(const std::filesystem::path& path, World& world, Pattern& pattern, std::string& error,
                            std::optional<WorldNote>* note = nullptr);

// The same reading of text already in memory: a paste, or a file the
// browser page was given.
FileKind ReadWorldOrPatternText(std::string_view text, World& world, Pattern& pattern, std::string& error,
                                std::optional<WorldNote>* note = nullptr);
