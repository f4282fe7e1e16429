#include "LinkQuery.h"

#include "BoardFile.h"
#include "BoardSession.h"
#include "Limits.h"
#include "ShownText.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// The longest name quoted in a problem.
constexpr std::size_t ShownName = 20;

int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// As a browser decodes a form's value: "+" is a space (unless plusIsSpace
// is false), %XX the byte XX, a "%" without two hex digits after it stays as
// it is.
std::string Decoded(std::string_view text, bool plusIsSpace = true)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A whole number from low to high, written in at most 20 digits; nothing
// for anything else.
std::optional<std::uint64_t> Whole(std::string_view text, std::uint64_t low, std::uint64_t high)
{
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string_view WithoutFullStop(std::string_view text)
{
    while (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);
    }
    return text;
}

// The names a link may use, all in lower case.
constexpr std::string_view LinkKeys[] = {"tail", "rule",   "seed",  "gen",     "rle",
                                         "run",  "paused", "embed", "colours", "calm"};

bool IsLinkKey(std::string_view name) noexcept
{
    return std::find(std::begin(LinkKeys), std::end(LinkKeys), name) != std::end(LinkKeys);
}

// What a link's unknown name is taken for: the key it would be in lower
// case, or the keys there are.
std::string UnknownKey(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::string problem = "unknown link key " + QuotedText(name, ShownName);
    if (IsLinkKey(lower)) {
        return problem + " (keys are lower case: " + lower + ")";
    }
    problem += " (the keys are";
    for (const std::string_view key : LinkKeys) {
        problem.append(key == LinkKeys[0] ? " " : ", ").append(key);
    }
    return problem + ")";
}

} // namespace

LinkQuery ReadLinkQuery(std::string_view query)
{
    LinkQuery link;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    // The first value of each name, as URLSearchParams.get gives it.
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> tooLong;
    std::vector<std::string> unknown;
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string_view part = query.substr(start, amp - start);
        start = amp + 1;
        const std::size_t equals = part.find('=');
        const std::string_view rawName = part.substr(0, equals);
        if (part.size() > MaxLinkPart) {
            tooLong.push_back(
                ShownText(Decoded(rawName.substr(0, std::min(rawName.size(), ShownName * 3))), ShownName) +
                " is too long (" + std::to_string(part.size()) + " characters, at most " + std::to_string(MaxLinkPart) +
                ")");
        } else if (!part.empty()) {
            std::string name = Decoded(rawName);
            const std::string_view rawValue = equals == std::string_view::npos ? "" : part.substr(equals + 1);
            // A MAP rule is base64, whose "+" is a digit, not a space.
            const bool map = name == "rule" && rawValue.size() >= 3 && (rawValue[0] == 'M' || rawValue[0] == 'm') &&
                             (rawValue[1] == 'A' || rawValue[1] == 'a') && (rawValue[2] == 'P' || rawValue[2] == 'p');
            if (!name.empty() && !IsLinkKey(name) && std::find(unknown.begin(), unknown.end(), name) == unknown.end()) {
                unknown.push_back(name);
            }
            values.try_emplace(std::move(name), Decoded(rawValue, !map));
        }
    }
    link.Problems = std::move(tooLong);
    // A few are named; a link of a thousand made-up keys is not listed whole.
    constexpr std::size_t Named = 3;
    for (std::size_t i = 0; i < std::min(unknown.size(), Named); ++i) {
        link.Problems.push_back(UnknownKey(unknown[i]));
    }
    if (unknown.size() > Named) {
        link.Problems.push_back(std::to_string(unknown.size() - Named) + " more unknown link keys");
    }

    const auto has = [&](std::string_view name) { return values.find(name) != values.end(); };
    const auto whole = [&](std::string_view name, std::uint64_t low,
                           std::uint64_t high) -> std::optional<std::uint64_t> {
        const auto found = values.find(name);
        if (found == values.end()) {
            return std::nullopt;
        }
        const std::optional<std::uint64_t> value = Whole(found->second, low, high);
        if (!value) {
            link.Problems.push_back(std::string(name) + "= takes a whole number from " +
                                    GroupedNumber(static_cast<std::int64_t>(low)) + " to " +
                                    (high > static_cast<std::uint64_t>(INT64_MAX)
                                         ? std::to_string(high)
                                         : GroupedNumber(static_cast<std::int64_t>(high))));
        }
        return value;
    };

    if (const auto tail = whole("tail", 0, MaxTailLength)) {
        link.Tail = static_cast<std::int32_t>(*tail);
    }
    if (const auto found = values.find("rule"); found != values.end()) {
        LifeRule rule;
        std::string error;
        if (ParseRule(found->second, rule, error)) {
            link.Rule = rule;
        } else {
            link.Problems.push_back("rule=: " + std::string(WithoutFullStop(error)));
        }
    }
    link.Seed = whole("seed", 0, UINT64_MAX);
    if (const auto generation = whole("gen", 0, static_cast<std::uint64_t>(MaxGeneration))) {
        link.Generation = static_cast<std::int32_t>(*generation);
    }
    if (const auto found = values.find("rle"); found != values.end()) {
        link.Pattern = std::move(found->second);
    }
    link.Calm = has("calm");
    link.Run = has("run") && !has("paused") && !link.Calm;
    link.Embed = has("embed");
    if (const auto found = values.find("colours"); found != values.end()) {
        link.Colours = TailRampNamed(found->second);
        if (!link.Colours) {
            link.Problems.push_back("colours= takes rainbow, cividis, greys, fire or ice, not " +
                                    QuotedText(found->second, ShownName));
        }
    }
    return link;
}

namespace {

// A form's value as a browser encodes it.
void AppendEncoded(std::string& out, std::string_view text)
{
    constexpr std::string_view Hex = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += Hex[byte >> 4U];
            out += Hex[byte & 15U];
        }
    }
}

} // namespace

std::string LinkQueryText(std::string_view rle, std::int32_t tail, std::string_view rule, bool run)
{
    std::string query = "rle=";
    AppendEncoded(query, rle);
    query += "&tail=" + std::to_string(tail) + "&rule=";
    AppendEncoded(query, rule);
    if (run) {
        query += "&run";
    }
    return query;
}

std::string BoardLinkQuery(const BoardSession& session, bool running)
{
    const Board& board = session.OnBoard();
    return LinkQueryText(session.CopyRle(), board.TailLength, RuleSpelling(board.Rule), running);
}

std::optional<std::string_view> LinkQueryOf(std::string_view argument) noexcept
{
    if (argument.starts_with('?')) {
        return argument.substr(1);
    }
    if (!argument.starts_with("http://") && !argument.starts_with("https://")) {
        return std::nullopt;
    }
    const std::size_t question = argument.find('?');
    if (question == std::string_view::npos) {
        return std::string_view{};
    }
    std::string_view query = argument.substr(question + 1);
    return query.substr(0, query.find('#'));
}

std::string ApplyLink(const LinkQuery& link, BoardSession& session)
{
    std::vector<std::string> problems = link.Problems;
    if (link.Tail) {
        session.ChangeTail(*link.Tail);
    }
    bool placed = false;
    if (link.Pattern && problems.empty()) {
        const std::string_view pattern = *link.Pattern;
        std::string_view error = "it holds no pattern";
        // A link carries a pattern, never a world file.
        OpenResult opened;
        if (!IsWorldFileText(pattern)) {
            opened = session.OpenText(pattern, OpenTarget::Current, link.Rule);
            placed = opened.Kind == FileKind::PatternText;
            error = opened.Error;
        }
        if (!placed) {
            while (!error.empty() && (error.back() == '.' || error.back() == ' ')) {
                error.remove_suffix(1);
            }
            problems.push_back("rle= is not a pattern Tintwheel can open: " + std::string(error));
        }
    }
    if (!placed) {
        if (link.Seed) {
            session.SeedRandom(*link.Seed);
        }
        session.Reset(ResetKind::Random);
        if (link.Rule && problems.empty()) {
            session.ChangeRule(*link.Rule);
        }
    }
    if (problems.empty()) {
        return {};
    }
    std::string message = "This link has a problem, so the board is random: ";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        message.append(i == 0 ? "" : "; ").append(problems[i]);
    }
    return message + ".";
}
