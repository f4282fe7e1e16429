// Opening a file the user chose, of either kind: a Tintwheel world file or a
// pattern from another Life program (PatternFile.h).
//
// A file that is empty or only white space, or whose first character after
// white space is a digit or a sign, is a world file, its values read exactly
// as LoadWorldFile reads them; anything else is read as a pattern. A world
// file with fewer than 10 000 values still opens, and says how many it read
// and where it stopped; after all 10 000 comes nothing but white space or
// the one line of the rule and the tail (WorldFile.h), which is read
// strictly: any other text there refuses the file, naming its line. A file
// or text longer than MaxPatternText (Limits.h) is refused, whatever it
// holds, and so is a gzip stream that inflates past it. This is the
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

// Whether text is a world file's rather than a pattern's, by the same test
// ReadWorldOrPattern makes of a file.
[[nodiscard]] bool IsWorldFileText(std::string_view text) noexcept;

// Reads the file at path: a world file into world (its values up to the
// first bad one, as LoadWorldFile does), a pattern into pattern. world is
// touched only for a world file and pattern only for a pattern; error gets a
// one-line reason for a file that cannot be opened, is neither, or holds a
// pattern too large for the board. For a world file, error is emptied, or
// gets the words for one that holds fewer than 10 000 values ("Read 1 of
// 10 000 values: line 1 ends the file.").
// A world file's note of its rule and tail (WorldFile.h), if it has one, goes
// to note when given.
FileKind ReadWorldOrPattern(const std::filesystem::path& path, World& world, Pattern& pattern, std::string& error,
                            std::optional<WorldNote>* note = nullptr);

// The same reading of text already in memory: a paste, or a file the
// browser page was given.
FileKind ReadWorldOrPatternText(std::string_view text, World& world, Pattern& pattern, std::string& error,
                                std::optional<WorldNote>* note = nullptr);
