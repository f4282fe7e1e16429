// World files: the raw cell values of one grid as plain text.
//
// Line k holds column x = k, cells (k, 0) .. (k, 99), each value in plain
// decimal ("0", "51", "-3") followed by one space; every line, the last one
// included, ends with "\r\n". Nothing else is in the file: an all-dead world
// is exactly 20 200 bytes. The values mean what they mean under the tail
// length in force when the file is opened.
//
// A save never destroys the file it replaces: the new text is written and
// flushed to disk beside the target under a temporary name and then renamed
// over it, so the target holds either its old bytes or the whole new file.
// On failure the temporary is removed and the reason is returned; the window
// shows it. Reading reports nothing: a file that cannot be opened changes
// nothing, and a short or damaged one fills the grid up to its first bad
// value.
//
// A board under a rule with dying states (Generations) needs its rule and
// tail to say which values are dying, and a board under any tail but the
// start's needs its tail to say which value is live: its file ends with one
// more line after the 10 000 values, "rule 345/2/4 tail 50", which readers
// that stop at the 10 000th value never see. The program's own opens move
// the values to the board's tail by it, so live cells come back live. A
// two-state board's file at the start tail has no such line: it is the file
// it always was, read under the tail in force.
#pragma once

#include "LifeRule.h"
#include "World.h"

#include <optional>

#include <filesystem>
#include <istream>
#include <string>
#include <system_error>

// The text of a world file holding world, as a save writes it.
[[nodiscard]] std::string WorldFileText(const World& world);

// Writes the world to path, creating the file or replacing it whole. Keeps
// an existing file's permission bits. Where path is a symbolic link, the file
// it points to is replaced and the link stays. A stream ("-", a character
// device, a named pipe that a program reads) is written in place
// (AtomicFile.h). A path that names a folder, a socket or a block device, a
// named pipe no program reads, or an existing file the user may not write,
// is refused and left alone. Returns an empty error_code on success.
[[nodiscard]] std::error_code SaveWorldFile(const World& world, const std::filesystem::path& path);

// The text with the line that names the rule and the tail, where the rule
// has dying states or the tail is not StartTailLength.
[[nodiscard]] std::string WorldFileText(const World& world, const LifeRule& rule, std::int32_t tailLength);

// SaveWorldFile of that text.
[[nodiscard]] std::error_code SaveWorldFile(const World& world, const std::filesystem::path& path, const LifeRule& rule,
                                            std::int32_t tailLength);

// The rule and tail a world file names after its values.
struct WorldNote {
    std::string Rule;
    std::int32_t Tail = 0;
};

// The line after the 10 000 values is read, strictly, by the board's open
// (ReadWorldOrPattern, BoardFile.h).

// Extracts values the way `in >> std::int32_t` does (white space of any kind
// skipped, an optional sign, decimal digits up to the first character that
// cannot continue the number), into the cells in column order, x outer and y
// inner. At the first extraction that fails (end of input, a token that is
// not a number, a number outside 32 bits) that cell and all later ones keep
// their values and reading stops; nothing after the 10 000th value is read.
// Returns the number of cells set, 0 .. 10 000.
int ReadWorldValues(World& world, std::istream& in);

// ReadWorldValues on the file at path, in the classic "C" locale. A file that
// cannot be opened, or a name that is not a regular file (a FIFO, a device,
// a folder: see InputFile.h), changes nothing and gives 0, at once. A read
// error stops the reading as the file's end would, and the count says how far
// it got; ReadWorldOrPattern (BoardFile.h) is the reader that names the error.
int LoadWorldFile(World& world, const std::filesystem::path& path);
