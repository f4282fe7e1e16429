/*
 * Turns untrusted bytes into one-line message text by walking them one UTF-8 character at a time.
 * ShownText asks DecodeOne for each character's length and value, then copies it, escapes it or
 * replaces it. QuotedText wraps that result, and CharacterLength uses the same decoder, so its
 * steps match what ShownText counts. GroupedNumber stands apart and only formats integers.
 */
#include "ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The length and value of the UTF-8 character at the start of text; 0 when
// it starts with a byte that begins no valid character (an overlong form, a
// surrogate, a value past U+10FFFF or a cut sequence included).
std::size_t DecodeOne(std::string_view text, char32_t& value) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1FU;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0FU;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07U;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3FU);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below 0x800,
    // and ED A0 80 to the surrogate 0xD800.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The invisible characters that change how a line is laid out or read.
bool IsLayoutControl(char32_t c) noexcept
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

std::string Escape(char32_t c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
    }
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped(c < 0x80 ? "\\x" : "\\u");
    // Two hex digits below 0x80, else four, which suffice because IsLayoutControl accepts nothing
    // above 0xFEFF: 0x1B gives \x1B.
    for (int shift = c < 0x80 ? 4 : 12; shift >= 0; shift -= 4) {
        escaped += Hex[(c >> shift) & 0xFU];
    }
    return escaped;
}

} // namespace

std::string ShownText(std::string_view text, std::size_t longest)
{
    std::string shown;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested only while text remains, so a text of exactly longest characters gets no
        // ellipsis.
        if (characters == longest) {
            shown += "…";
            break;
        }
        char32_t c = 0;
        const std::size_t length = DecodeOne(text, c);
        if (length == 0) {
            shown += "\uFFFD";
            // Dropping a single byte lets decoding resume at the next one: E2 82 41 shows two
            // U+FFFD and then "A".
            text.remove_prefix(1);
        } else {
            if (c < 0x20 || c == 0x7F || IsLayoutControl(c)) {
                shown += Escape(c);
            } else {
                shown += text.substr(0, length);
            }
            text.remove_prefix(length);
        }
        // An escape or a replaced byte counts as one, however many characters it adds to the
        // output.
        ++characters;
    }
    return shown;
}

std::size_t CharacterLength(std::string_view text) noexcept
{
    char32_t c = 0;
    // An invalid byte's 0 becomes 1, so a caller stepping by this length always advances on
    // non-empty text.
    return text.empty() ? 0 : std::max<std::size_t>(DecodeOne(text, c), 1);
}

std::string QuotedText(std::string_view text, std::size_t longest)
{
    std::string quoted = "\"";
    quoted += ShownText(text, longest);
    quoted += '"';
    return quoted;
}

std::string GroupedNumber(std::int64_t n)
{
    // Through the unsigned magnitude, so the lowest number has one too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes where a multiple of three digits remains: 10000 gets one at i = 2, with
        // three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += "\u2009";
        }
        out += digits[i];
    }
    return out;
}
