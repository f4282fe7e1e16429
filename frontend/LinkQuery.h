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
// board alone; colours= names the tail's colours (rainbow, cividis, greys,
// fire, ice) and calm asks for calm mode, in which a link never starts
// running by itself. Names are lower case: any other name (RULE, rul) is a
// problem that names it. In a MAP rule, "+" is the base64 digit it is, not
// a space. A part longer than MaxLinkPart is left unread. Every problem
// is one line, its outside text cleaned, with no full stop of its own.
#pragma once

#include "LifeRule.h"
#include "TailColour.h"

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
    std::optional<TailRamp> Colours;
    bool Calm = false;
    std::vector<std::string> Problems;
};

[[nodiscard]] LinkQuery ReadLinkQuery(std::string_view query);

class BoardSession;

// Where the page is published: the window's links open it.
inline constexpr std::string_view PageAddress = "https://tintwheel.github.io/tintwheel/";

// The query of a link to a board (without its "?"), as the page's Link
// writes it and a browser's URLSearchParams would: rle=, tail= and rule=,
// each value form-encoded (a space "+", every byte but letters, digits and
// "*-._" as %XX), and "&run" for a running board.
[[nodiscard]] std::string LinkQueryText(std::string_view rle, std::int32_t tail, std::string_view rule, bool run);

// The query of the page's link to the session's board: its live cells as
// Copy writes them, its tail and its rule as Golly spells it.
[[nodiscard]] std::string BoardLinkQuery(const BoardSession& session, bool running);

// The query of argument when it is a link to the page rather than a file's
// name: an http:// or https:// address (the rest of its query, without
// any #fragment), or a bare "?query". Nothing for anything else.
[[nodiscard]] std::optional<std::string_view> LinkQueryOf(std::string_view argument) noexcept;

// Puts what link asks for on the session's board: its tail, then its
// pattern (with rule= in place of the pattern's own rule, whatever that
// names) or a random board (from seed=), then rule= on a random board. A
// link with a problem gets a random board and none of its rule. Returns the
// message to show: "" when all went well, otherwise the problems, in one
// sentence. gen= and run are the front end's to start.
[[nodiscard]] std::string ApplyLink(const LinkQuery& link, BoardSession& session);
