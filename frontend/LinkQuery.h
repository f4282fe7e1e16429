// What a link to the page asks for: its query (what follows "?"), read as a
// browser reads one (name=value parts between "&", "+" a space, %XX a byte,
// the first of a name counting) and checked against the bounds the desktop
// keeps to, so that no link can make the page hold or compute more than a
// file or the command line can.
//
// tail=, gen= and seed= take whole numbers in their ranges; rule= is read by
// the rule parser in full (a NUL, a control character or a text too long is
// refused with its message); rle= is kept as the bytes it names, for the
// session to open; run asks for the board to start running (a link starts
// stopped otherwise; paused is still accepted and wins); embed asks for the
// board alone. Names are lower case: any other name (RULE, rul) is a
// problem that names it. In a MAP rule, "+" is the base64 digit it is, not
// a space. A part longer than MaxLinkPart is left unread. Every problem
// is one line, its outside text cleaned, with no full stop of its own.
#pragma once

#include "LifeRule.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest name=value part of a link: a whole 100 x 100 board in RLE,
// URL-encoded, is far shorter.
inline constexpr std::size_t MaxLinkPart = std::size_t{1} << 16;

struct LinkQuery {
    std::optional<std::int32_t> Tail;
    std::optional<std::int32_t> Generation;
    std::optional<std::uint64_t> Seed;
    std::optional<LifeRule> Rule;
    std::optional<std::string> Pattern; // rle=, decoded
    bool Run = false;
    bool Embed = false;
    std::vector<std::string> Problems;
};

[[nodiscard]] LinkQuery ReadLinkQuery(std::string_view query);

class BoardSession;

// Puts what link asks for on the session's board: its tail, then its
// pattern (with rule= in place of the pattern's own rule, whatever that
// names) or a random board (from seed=), then rule= on a random board. A
// link with a problem gets a random board and none of its rule. Returns the
// message to show: "" when all went well, otherwise the problems, in one
// sentence. gen= and run are the front end's to start.
[[nodiscard]] std::string ApplyLink(const LinkQuery& link, BoardSession& session);
