// Pattern files from other Life programs: reading RLE, plaintext (.cells),
// Life 1.05 and Life 1.06, and writing RLE.
//
// The reader takes the whole text of a file or a paste and finds the format
// from the text itself. It trusts nothing in it: every size and count is
// checked against the board (WorldSize) before anything is allocated for it,
// and counts saturate instead of overflowing, so any input ends at once in a
// pattern or a one-line reason. Only Conway's Life (B3/S23) is read; a file
// that names another rule, or holds more than two states, is refused. What
// each format's box is, and where the reader is lenient:
//
// - RLE: the header's x by y box. Live cells outside it are an error (never
//   clipped); dead runs and empty rows past it change nothing and are
//   ignored. White space and line breaks may come anywhere, even inside a run
//   count; a '#' at the start of a line makes it a comment line; a missing
//   final '!' is accepted and everything after '!' is ignored. The name comes
//   from the first "#N" line; "#r" gives a rule, as the header's "rule =".
// - Plaintext: the longest row by the number of rows. "!" lines are
//   comments, the first "!Name:" one gives the name. Blank lines between rows
//   are dead rows; blank lines before the first row and after the last one
//   are not rows. Trailing blanks on a row are ignored.
// - Life 1.05 and 1.06: the smallest box holding every live cell (0 x 0 when
//   there is none). In Life 1.05 rows before the first "#P" line start at
//   0 0, and a blank line inside a block is a dead row.
//
// Line ends may be LF, CR LF or CR alone; a UTF-8 byte order mark is skipped.
#pragma once

#include "Pattern.h"

#include <string>
#include <string_view>
#include <vector>

// Reads one two-state pattern from text in any of the formats above. On
// success returns true and fills pattern (its Width x Height box as the
// format defines it; Name from the file's name line, or empty). On failure
// returns false, leaves pattern alone and puts a one-line reason for a person
// into error ("RLE, line 3: ...").
bool ParsePattern(std::string_view text, Pattern& pattern, std::string& error);

// The pattern as RLE text, as other Life programs read it: "#N <name>" when
// the pattern has a name, then each given comment line as "#C <line>", then
// the header "x = W, y = H, rule = B3/S23", then the rows run-length encoded
// ("b" dead, "o" live, "$" end of row with a count before it for several, no
// trailing dead cells in a row, no trailing empty rows), ending in "!". Every
// line ends in "\n" and is at most 70 characters long: a longer comment is
// wrapped onto further "#C" lines (at a space where it can be), a longer name
// is cut short, and line breaks inside a name or comment start a new line.
[[nodiscard]] std::string WriteRle(const Pattern& pattern, const std::vector<std::string>& comments);

// Whether the text of a file the user opens is a Tintwheel world file rather
// than a pattern: empty or only white space, or its first non-white-space
// character is a digit, '+' or '-'. No pattern format starts that way.
[[nodiscard]] bool IsWorldFileText(std::string_view text) noexcept;
