// Text from outside (a file's rule or name, a file name, a paste) made fit
// to stand in a one-line message, on a terminal or in a dialog: nothing in it
// can move the cursor, clear the screen, start a new line or turn the line's
// direction, and a long text does not fill the screen.
//
// Printable characters stay as they are, UTF-8 ones included (a fullwidth
// digit is shown as itself). A control character is written as an escape:
// \n, \r, \t, or \xHH for other bytes below 0x20 and DEL, \u0085 for the C1
// controls and \u202E and the like for the invisible Unicode controls that
// change a line's layout (direction marks and overrides, zero-width
// characters, the line and paragraph separators, the byte order mark). A
// byte that is not part of valid UTF-8 is shown as U+FFFD. A text longer
// than longest characters is cut there, at a whole character, and ends in
// "…".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

[[nodiscard]] std::string ShownText(std::string_view text, std::size_t longest);

// The bytes of the first character of text as ShownText reads it: a UTF-8
// character, or 1 for a byte of none; 0 for an empty text.
[[nodiscard]] std::size_t CharacterLength(std::string_view text) noexcept;

// ShownText in double quotes, as a message names what it quotes.
[[nodiscard]] std::string QuotedText(std::string_view text, std::size_t longest);

// A count as messages write it, its digits in groups of three: "10 000".
[[nodiscard]] std::string GroupedCount(long long count);
