// Pattern files from other Life programs: reading RLE, plaintext (.cells),
// Life 1.05 and Life 1.06, and writing RLE.
//
// The reader takes the whole text of a file or a paste and finds the format
// from the text itself. It trusts nothing in it: every size and count is
// checked against the board (WorldSize) before anything is allocated for it,
// and counts saturate instead of overflowing, so any input ends at once in a
// pattern or a one-line reason. RLE may hold up to 256 states, as Golly
// writes them ('.' or 'b' dead, 'o' or 'A' live, 'B' to 'X' states 2 to 24,
// 'pA' to 'yO' states 25 to 255). The rule a file names is kept as text
// (Pattern::Rule), whatever it is, and so are the states: what to make of
// them is for whoever runs the pattern. What each
// format's box is, and where the reader is lenient:
//
// - RLE: the header's x by y box. Live cells outside it are an error (never
//   clipped); dead runs and empty rows past it change nothing and are
//   ignored. Where the header gives 0 by 0, or there is no header line at
//   all, the box runs from the cells' top-left corner to their last live
//   cell on each axis. White space and line breaks may come anywhere, even
//   inside a run count; a '#' at the start of a line makes it a comment
//   line; a missing final '!' is accepted and everything after '!' is
//   ignored. The name comes from the first "#N" line; the rule from the
//   header's "rule =", else from the first "#r" line.
// - Plaintext: the longest row by the number of rows. "!" lines are
//   comments, the first "!Name:" one gives the name. Blank lines between rows
//   are dead rows; blank lines before the first row and after the last one
//   are not rows. Trailing blanks on a row are ignored.
// - Life 1.05 and 1.06: the smallest box holding every live cell (0 x 0 when
//   there is none). In Life 1.05 rows before the first "#P" line start at
//   0 0, as do those after a "#P" with no place; a blank line inside a block
//   is a dead row. The rule comes from the first "#R" line ("#R 23/3",
//   survival/birth), or is "B3/S23" after a Life 1.05 "#N" line (Conway's
//   normal rules).
//
// Line ends may be LF, CR LF or CR alone; a UTF-8 byte order mark is skipped.
#pragma once

#include "Pattern.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest rule text a file may give; no rule's name comes near it.
inline constexpr std::size_t MaxRuleLength = 1000;

enum class PatternRead {
    Read,     // the pattern is read
    Damaged,  // the text is no pattern this reader takes
    TooLarge, // a sound pattern larger than the board: the reason gives its size
};

// Reads one two-state pattern from text in any of the formats above. Read
// fills pattern (its Width x Height box as the format defines it; Name from
// the file's name line, or empty; Rule as above, or empty). Otherwise
// pattern is left alone and error gets a one-line reason for a person:
// where in the text and what is wrong ("RLE, line 3: ..."), or for TooLarge
// "The pattern is 126 × 97 cells, too large for the 100 × 100 board".
[[nodiscard]] PatternRead ReadPattern(std::string_view text, Pattern& pattern, std::string& error);

// ReadPattern that tells only whether the pattern was read.
inline bool ParsePattern(std::string_view text, Pattern& pattern, std::string& error)
{
    return ReadPattern(text, pattern, error) == PatternRead::Read;
}

// The pattern as RLE text, as other Life programs read it: "#N <name>" when
// the pattern has a name, then each given comment line as "#C <line>", then
// the header "x = W, y = H, rule = R" (R the pattern's Rule, or B3/S23 when
// it has none), then the rows run-length encoded ("b" dead, "o" live, "$"
// end of row with a count before it for several, no trailing dead cells in a
// row, no trailing empty rows), ending in "!". A pattern of more than two
// states is written with Golly's letters instead: "." dead, "A" live, "B" to
// "X" and "pA" to "yO" the states above. Every line ends in "\n" and,
// but for a header with a long rule, is at most 70 characters long: a longer
// comment is wrapped onto further "#C" lines (at a space where it can be), a
// longer name is cut short, and line breaks inside a name or comment start a
// new line.
[[nodiscard]] std::string WriteRle(const Pattern& pattern, const std::vector<std::string>& comments);
