// Rules as 512 outcomes, and the rule strings Life programs write.
#include "LifeRule.h"

#include "ShownText.h"
#include "TextScan.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

using TextScan::AllDigits;
using TextScan::IsDigit;
using TextScan::IsLetter;
using TextScan::Lower;
using TextScan::RuleBlanks;
using TextScan::Trim;

namespace {

constexpr unsigned Centre = 1U << 4;
constexpr unsigned AllNeighbours = 0x1FF & ~Centre;

// ---------------------------------------------------------------- Hensel's letters

// One configuration of each letter for one to four live neighbours, as the
// block read row by row ('o' live, the middle is the cell). The letter stands
// for this configuration and its rotations and reflections; five to seven use
// the same letters for the complements.
struct Letter {
    char letter;
    const char* picture;
};

constexpr Letter OneLetters[] = {{'c', "o........"}, {'e', ".o......."}};
constexpr Letter TwoLetters[] = {
    {'c', "o.o......"}, {'e', ".o.o....."}, {'k', "o....o..."},
    {'a', "oo......."}, {'i', "...o.o..."}, {'n', "..o...o.."},
};
constexpr Letter ThreeLetters[] = {
    {'c', "o.o...o.."}, {'e', ".o.o.o..."}, {'k', ".o...oo.."}, {'a', "oo.o....."}, {'i', "ooo......"},
    {'n', "o.oo....."}, {'y', "o....oo.."}, {'q', ".oo...o.."}, {'j', ".ooo....."}, {'r', "o..o.o..."},
};
constexpr Letter FourLetters[] = {
    {'c', "o.o...o.o"}, {'e', ".o.o.o.o."}, {'k', "oo...oo.."}, {'a', "oooo....."}, {'i', "o.oo.o..."},
    {'n', "ooo...o.."}, {'y', "o.o..oo.."}, {'q', ".oo..oo.."}, {'j', ".o.o.oo.."}, {'r', "oo.o.o..."},
    {'t', "o..o.oo.."}, {'w', ".ooo..o.."}, {'z', "..oo.oo.."},
};

std::span<const Letter> LettersFor(int count) noexcept
{
    switch (count < 5 ? count : 8 - count) {
    case 1: return OneLetters;
    case 2: return TwoLetters;
    case 3: return ThreeLetters;
    case 4: return FourLetters;
    default: return {};
    }
}

constexpr unsigned MaskOf(const char* picture) noexcept
{
    unsigned mask = 0;
    for (unsigned bit = 0; bit < 9; ++bit) {
        if (picture[bit] == 'o') {
            mask |= 1U << bit;
        }
    }
    return mask;
}

constexpr unsigned Cell(int row, int column) noexcept
{
    return 1U << (row * 3 + column);
}

// A 3 x 3 block under one of the square's eight symmetries: mirrored left
// to right when asked, then turned a quarter clockwise turns times.
constexpr unsigned Image(unsigned mask, int turns, bool mirrored) noexcept
{
    unsigned image = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if ((mask & Cell(row, column)) == 0) {
                continue;
            }
            int r = row;
            int c = mirrored ? 2 - column : column;
            for (int turn = 0; turn < turns; ++turn) {
                const int turnedRow = c;
                c = 2 - r;
                r = turnedRow;
            }
            image |= Cell(r, c);
        }
    }
    return image;
}

// Which letter (its place in LettersFor) each configuration of the eight
// neighbours is, indexed by the block without the centre; -1 for 0 and 8.
struct LetterMap {
    std::array<std::int8_t, 512> letterOf{};

    LetterMap() noexcept
    {
        letterOf.fill(-1);
        for (int count = 1; count <= 7; ++count) {
            const auto letters = LettersFor(count);
            for (std::size_t i = 0; i < letters.size(); ++i) {
                unsigned mask = MaskOf(letters[i].picture);
                if (count > 4) {
                    mask = ~mask & AllNeighbours;
                }
                for (int image = 0; image < 8; ++image) {
                    letterOf[Image(mask, image % 4, image >= 4)] = static_cast<std::int8_t>(i);
                }
            }
        }
    }
};

const LetterMap& Letters() noexcept
{
    static const LetterMap map;
    return map;
}

// ---------------------------------------------------------------- names

constexpr NamedRule Named[] = {
    {"Life", "B3/S23"},
    {"HighLife", "B36/S23"},
    {"Day & Night", "B3678/S34678"},
    {"Seeds", "B2/S"},
    {"Life without Death", "B3/S012345678"},
    {"2x2", "B36/S125"},
    {"34 Life", "B34/S34"},
    {"Diamoeba", "B35678/S5678"},
    {"Morley", "B368/S245"},
    {"Move", "B368/S245"},
    {"Maze", "B3/S12345"},
    {"Coral", "B3/S45678"},
    {"Replicator", "B1357/S1357"},
    {"Anneal", "B4678/S35678"},
    {"Long Life", "B345/S5"},
    {"Amoeba", "B357/S1358"},
    {"Gnarl", "B1/S1"},
    // Generations rules, as MCell and Golly's Generations folder name them;
    // a second name for the same rule follows the first.
    {"Brian's Brain", "/2/3"},
    {"What a Mess", "/2/3"},
    {"Star Wars", "345/2/4"},
    {"Steeplechase", "345/2/4"},
    {"Banners", "2367/3457/5"},
    {"Banner", "2367/3457/5"},
    {"Bloomerang", "234/34678/24"},
    {"Burst", "0235678/3468/9"},
    {"Caterpillars", "124567/378/4"},
    {"Cooties", "23/2/8"},
    {"Ebb & Flow", "012478/36/18"},
    {"Fireworks", "2/13/21"},
    {"Frogs", "12/34/3"},
    {"Lava", "12345/45678/8"},
    {"Lines", "012345/458/3"},
    {"Meteor Guns", "01245678/3/8"},
    {"Nova", "45678/2478/25"},
    {"SediMental", "45678/25678/4"},
    {"Sticks", "3456/2/6"},
    {"Transers", "345/26/5"},
    {"Xtasy", "1456/2356/16"},
};

// A name as Golly spells it, whatever the case, the spaces and the
// apostrophes (' or the typographer's U+2019), "&" also written "and":
// "Day & Night", "day&night" and "DayAndNight" are one name, and so are
// "Brian's Brain" and "BriansBrain"; "Life!" and "L-i-f-e" are none.
std::string NameKey(std::string_view text)
{
    constexpr std::string_view Apostrophe = "\u2019";
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.substr(i, Apostrophe.size()) == Apostrophe) {
            i += Apostrophe.size() - 1;
        } else if (c == '&') {
            key += "and";
        } else if (c != ' ' && c != '\'') {
            key += Lower(c);
        }
    }
    return key;
}

// ---------------------------------------------------------------- MAP rules

// Golly's MAP rules: the 512 outcomes as bits in base64, six to a character,
// the first bit the block with no live cell. Golly numbers a block with its
// top left cell as the highest of nine bits, the reverse of our order.
constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t MapDigits = 86; // 512 bits, the last character holding two

constexpr unsigned GollyIndex(unsigned index) noexcept
{
    unsigned reversed = 0;
    for (unsigned bit = 0; bit < 9; ++bit) {
        reversed |= ((index >> bit) & 1U) << (8 - bit);
    }
    return reversed;
}

bool IsMapText(std::string_view body) noexcept
{
    return body.size() >= 3 && Lower(body[0]) == 'm' && Lower(body[1]) == 'a' && Lower(body[2]) == 'p';
}

// The table of a MAP rule's base64 digits (what follows "MAP"), with or
// without Golly's "==" padding. Returns the reason on failure.
std::optional<std::string> ReadMap(std::string_view digits, LifeRule::Table& table)
{
    if (digits.size() >= 2 && digits.substr(digits.size() - 2) == "==") {
        digits.remove_suffix(2);
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (Base64Digits.find(digits[i]) == std::string_view::npos) {
            const std::string_view rest = digits.substr(i);
            std::string reason(1, '\'');
            reason.append(ShownText(rest.substr(0, CharacterLength(rest)), 1)).append("' is not a base64 character");
            return reason;
        }
    }
    // Golly's lengths for the hexagonal and von Neumann neighbourhoods.
    if (digits.size() == 22) {
        return std::string("hexagonal MAP rules are not supported (only the eight neighbours of the square grid)");
    }
    if (digits.size() == 6) {
        return std::string("von Neumann MAP rules are not supported (only the eight neighbours of the square grid)");
    }
    if (digits.size() != MapDigits) {
        return "a MAP rule has " + std::to_string(MapDigits) + " base64 characters (" + std::to_string(MapDigits + 2) +
               " with \"==\"), not " + std::to_string(digits.size());
    }
    for (unsigned index = 0; index < 512; ++index) {
        const unsigned bit = GollyIndex(index);
        const auto value = static_cast<unsigned>(Base64Digits.find(digits[bit / 6]));
        if ((value >> (5 - bit % 6)) & 1U) {
            table[index >> 5] |= 1U << (index & 31);
        }
    }
    return std::nullopt;
}

// The rule as Golly writes a MAP rule: no padding, the unused bits of the
// last character clear.
std::string MapSpelling(const LifeRule& rule)
{
    std::string out = "MAP";
    for (unsigned first = 0; first < 512; first += 6) {
        unsigned value = 0;
        for (unsigned bit = first; bit < first + 6; ++bit) {
            value <<= 1;
            if (bit < 512 && rule.LiveNext(GollyIndex(bit))) {
                value |= 1U;
            }
        }
        out += Base64Digits[value];
    }
    return out;
}

// Whether every turn and reflection of a block has the block's outcome: the
// rules Hensel's letters can spell. A quarter turn and a mirror make all the
// others.
bool IsIsotropic(const LifeRule& rule) noexcept
{
    for (unsigned index = 0; index < 512; ++index) {
        const bool outcome = rule.LiveNext(index);
        if (rule.LiveNext(Image(index, 1, false)) != outcome || rule.LiveNext(Image(index, 0, true)) != outcome) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- reading

std::string LetterList(std::span<const Letter> letters)
{
    std::string list;
    for (const Letter& l : letters) {
        list += l.letter;
    }
    return list;
}

// Adds the configurations one part (the counts after B or after S) makes
// live, for a cell with the given centre bit. Returns the reason on failure.
std::optional<std::string> ReadPart(std::string_view part, unsigned centre, LifeRule::Table& table)
{
    const LetterMap& map = Letters();
    std::size_t i = 0;
    while (i < part.size()) {
        const char c = part[i];
        if (!IsDigit(c)) {
            const std::string_view rest = part.substr(i);
            return "unexpected '" + ShownText(rest.substr(0, CharacterLength(rest)), 1) + "'";
        }
        const int count = c - '0';
        if (count > 8) {
            return std::string(1, c) + " neighbours: a cell has at most 8";
        }
        ++i;
        const bool minus = i < part.size() && part[i] == '-';
        if (minus) {
            ++i;
        }
        const auto letters = LettersFor(count);
        unsigned chosen = 0; // bit per letter
        for (; i < part.size() && IsLetter(part[i]); ++i) {
            const char letter = Lower(part[i]);
            const auto found =
                std::find_if(letters.begin(), letters.end(), [&](const Letter& l) { return l.letter == letter; });
            if (found == letters.end()) {
                return std::string("letter '") + letter + "' does not go with " + std::to_string(count) +
                       (letters.empty() ? std::string(" (which takes no letters)")
                                        : " (which takes " + LetterList(letters) + ")");
            }
            chosen |= 1U << (found - letters.begin());
        }
        if (minus && chosen == 0) {
            return std::string("'-' after ") + c + " needs letters to take away";
        }
        if (chosen == 0 || minus) {
            chosen = (letters.empty() ? 1U : (1U << letters.size()) - 1U) & ~chosen;
        }
        for (unsigned neighbours = 0; neighbours < 512; ++neighbours) {
            if ((neighbours & Centre) != 0 || std::popcount(neighbours) != count) {
                continue;
            }
            const int letter = letters.empty() ? 0 : map.letterOf[neighbours];
            if ((chosen >> letter) & 1U) {
                const unsigned index = neighbours | centre;
                table[index >> 5] |= 1U << (index & 31);
            }
        }
    }
    return std::nullopt;
}

// Why a text that is no B/S rule of ours is not, if it looks like another
// family of rules; nullopt otherwise.
std::optional<std::string> OtherFamily(std::string_view body, std::string_view key)
{
    if (key == "wireworld") {
        return "Wireworld is not a two-state Life-like rule and is not supported";
    }
    if (body.size() >= 2 && Lower(body[0]) == 'r' && IsDigit(body[1])) {
        return "Larger than Life rules are not supported";
    }
    if (body.size() >= 2 && Lower(body[0]) == 'w' && AllDigits(body.substr(1))) {
        return "Wolfram's one-dimensional rules are not supported";
    }
    // Counts with a neighbourhood letter after them, as in B2/S34H.
    const bool counts = std::any_of(body.begin(), body.end(), IsDigit);
    if (counts && Lower(body.back()) == 'h') {
        return "hexagonal rules are not supported (only the eight neighbours of the square grid)";
    }
    if (counts && Lower(body.back()) == 'v') {
        return "von Neumann rules are not supported (only the eight neighbours of the square grid)";
    }
    return std::nullopt;
}

std::optional<std::string> ReadRule(std::string_view body, LifeRule::Table& table)
{
    std::string text(body);
    std::replace(text.begin(), text.end(), '_', '/');
    std::vector<std::string_view> parts;
    {
        std::string_view rest = text;
        for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
            parts.push_back(rest.substr(0, slash));
            rest.remove_prefix(slash + 1);
        }
        parts.push_back(rest);
    }
    if (parts.size() > 2) {
        return std::string("a third part is not part of a B/S rule");
    }
    if (parts.size() == 1) {
        // B3S23 and S23B3 with no separator; bare counts need one.
        const std::string_view only = parts[0];
        if (only.empty() || IsDigit(only[0])) {
            return std::string("a rule needs its two parts, as in B3/S23 or 23/3");
        }
        const char other = Lower(only[0]) == 'b' ? 's' : 'b';
        const auto split = std::find_if(only.begin() + 1, only.end(), [&](char c) { return Lower(c) == other; });
        const auto at = static_cast<std::size_t>(split - only.begin());
        parts = {only.substr(0, at), only.substr(at)};
    }
    std::optional<std::string_view> birth, survival;
    bool bare[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        std::string_view part = parts[static_cast<std::size_t>(i)];
        std::optional<std::string_view>* slot = nullptr;
        if (!part.empty() && Lower(part[0]) == 'b') {
            slot = &birth;
        } else if (!part.empty() && Lower(part[0]) == 's') {
            slot = &survival;
        } else {
            bare[i] = true;
            continue;
        }
        if (slot->has_value()) {
            return std::string("two ") + (slot == &birth ? "B" : "S") + " parts";
        }
        part.remove_prefix(1);
        *slot = part;
    }
    // Bare counts: survival first (23/3); beside a lettered part, the other one.
    for (int i = 0; i < 2; ++i) {
        if (bare[i]) {
            const std::string_view part = parts[static_cast<std::size_t>(i)];
            if (!birth && !survival) {
                survival = part;
            } else if (!birth) {
                birth = part;
            } else if (!survival) {
                survival = part;
            }
        }
    }
    if (auto reason = ReadPart(birth.value_or(""), 0, table)) {
        return reason;
    }
    return ReadPart(survival.value_or(""), Centre, table);
}

// ---------------------------------------------------------------- Generations rules

// The parts of a rule text split at '/'.
std::vector<std::string_view> SlashParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (std::size_t slash; (slash = text.find('/')) != std::string_view::npos;) {
        parts.push_back(text.substr(0, slash));
        text.remove_prefix(slash + 1);
    }
    parts.push_back(text);
    return parts;
}

// The number of states of a Generations rule text: three parts, the last
// one digits, with or without a leading C (345/2/4, B2/S/C3, B2/S/3).
bool IsGenerationsText(std::string_view body)
{
    const auto parts = SlashParts(body);
    if (parts.size() != 3) {
        return false;
    }
    std::string_view last = parts[2];
    if (!last.empty() && Lower(last[0]) == 'c') {
        last.remove_prefix(1);
    }
    return !last.empty() && AllDigits(last);
}

// Reads a text IsGenerationsText accepts: the first two parts as a two-state
// rule (bare counts survival first, as in 345/2/4), the third the states.
std::optional<std::string> ReadGenerations(std::string_view body, LifeRule::Table& table, int& states)
{
    const auto parts = SlashParts(body);
    std::string_view count = parts[2];
    if (Lower(count[0]) == 'c') {
        count.remove_prefix(1);
    }
    while (count.size() > 1 && count[0] == '0') {
        count.remove_prefix(1);
    }
    const int most = LifeRule::MaxStates;
    const std::string limit = "a Generations rule has 2 to " + std::to_string(most) + " states";
    if (count.size() > 3) {
        return limit;
    }
    int value = 0;
    for (const char c : count) {
        value = value * 10 + (c - '0');
    }
    if (value < 2 || value > most) {
        return limit + ", not " + std::to_string(value);
    }
    const std::string pair = std::string(parts[0]) + "/" + std::string(parts[1]);
    if (auto reason = ReadRule(pair, table)) {
        return reason;
    }
    states = value;
    return std::nullopt;
}

// ---------------------------------------------------------------- writing

void WritePart(const LifeRule& rule, unsigned centre, std::string& out)
{
    const LetterMap& map = Letters();
    for (int count = 0; count <= 8; ++count) {
        const auto letters = LettersFor(count);
        unsigned present = 0, any = 0;
        for (unsigned neighbours = 0; neighbours < 512; ++neighbours) {
            if ((neighbours & Centre) != 0 || std::popcount(neighbours) != count) {
                continue;
            }
            if (rule.LiveNext(neighbours | centre)) {
                any = 1;
                present |= 1U << (letters.empty() ? 0 : map.letterOf[neighbours]);
            }
        }
        if (any == 0) {
            continue;
        }
        out += static_cast<char>('0' + count);
        const int total = static_cast<int>(letters.size());
        const int have = std::popcount(present);
        if (letters.empty() || have == total) {
            continue;
        }
        // Golly's choice: the shorter of the letters and "-" with the rest,
        // the letters on a tie, each list in alphabetical order.
        const bool minus = (total - have) + 1 < have;
        std::string list;
        for (int i = 0; i < total; ++i) {
            if (((present >> i) & 1U) != (minus ? 1U : 0U)) {
                list += letters[static_cast<std::size_t>(i)].letter;
            }
        }
        std::sort(list.begin(), list.end());
        out += (minus ? "-" : "") + list;
    }
}

} // namespace

// ---------------------------------------------------------------- LifeRule

namespace {

LifeRule::Table TotalisticTable(std::uint16_t birth, std::uint16_t survival) noexcept
{
    LifeRule::Table table{};
    for (unsigned index = 0; index < 512; ++index) {
        const int count = std::popcount(index & AllNeighbours);
        const unsigned counts = (index & Centre) != 0 ? survival : birth;
        if ((counts >> count) & 1U) {
            table[index >> 5] |= 1U << (index & 31);
        }
    }
    return table;
}

} // namespace

LifeRule::LifeRule() noexcept : LifeRule(TotalisticTable(0x8, 0xC))
{
}

LifeRule::LifeRule(const Table& table) noexcept : table_(table)
{
    Classify();
}

LifeRule LifeRule::Totalistic(std::uint16_t birth, std::uint16_t survival) noexcept
{
    return LifeRule(TotalisticTable(birth, survival));
}

LifeRule LifeRule::WithStates(int states) const noexcept
{
    LifeRule rule = *this;
    rule.states_ = std::clamp(states, 2, MaxStates);
    return rule;
}

void LifeRule::Classify() noexcept
{
    birth_ = survival_ = 0;
    totalistic_ = true;
    std::array<int, 18> seen{}; // per count and centre: 0 unseen, 1 dead, 2 live
    for (unsigned index = 0; index < 512; ++index) {
        const int count = std::popcount(index & AllNeighbours);
        const bool live = (index & Centre) != 0;
        const int outcome = LiveNext(index) ? 2 : 1;
        int& slot = seen[static_cast<std::size_t>(count + (live ? 9 : 0))];
        if (slot != 0 && slot != outcome) {
            totalistic_ = false;
        }
        slot = outcome;
        if (outcome == 2) {
            (live ? survival_ : birth_) |= static_cast<std::uint16_t>(1U << count);
        }
    }
}

std::uint32_t LifeRule::BlockMask() const noexcept
{
    return static_cast<std::uint32_t>(birth_) | (static_cast<std::uint32_t>(survival_) << 17);
}

std::string_view IgnoredGridSuffix(std::string_view text) noexcept
{
    text = Trim(text, RuleBlanks);
    const std::size_t colon = text.find(':');
    return colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
}

bool ParseRule(std::string_view text, LifeRule& rule, std::string& error)
{
    const std::string_view trimmed = Trim(text, RuleBlanks);
    const auto fail = [&](const std::string& reason) {
        error = "Rule " + QuotedText(trimmed, 60) + ": " + reason + ".";
        return false;
    };
    if (trimmed.empty()) {
        return fail("the text is empty");
    }
    if (trimmed.size() > MaxRuleTextLength) {
        return fail("the text is longer than any rule (at most " + std::to_string(MaxRuleTextLength) + " characters)");
    }
    // Nothing a person types into a rule; a NUL would cut the text short
    // further on.
    if (const auto control = std::find_if(trimmed.begin(), trimmed.end(),
                                          [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
        control != trimmed.end()) {
        return fail("the control character " + ShownText(std::string_view(&*control, 1), 1) + " is no part of a rule");
    }
    std::string_view body = trimmed;
    if (const std::string_view suffix = IgnoredGridSuffix(trimmed); !suffix.empty()) {
        body = Trim(body.substr(0, body.size() - suffix.size()), RuleBlanks);
        const std::string_view grid = suffix.substr(1);
        const bool known = !grid.empty() && std::string_view("tpkcs").find(Lower(grid[0])) != std::string_view::npos;
        const bool plain = std::all_of(grid.begin() + (grid.empty() ? 0 : 1), grid.end(), [](char c) {
            return IsDigit(c) || c == ',' || c == '+' || c == '-' || c == '*' || c == '~';
        });
        if (!known || !plain) {
            const std::string reason = ShownText(suffix, 40) + " is not a grid (such as :T100,100)";
            return fail(reason);
        }
        if (body.empty()) {
            return fail("a grid with no rule before it");
        }
    }
    const std::string key = NameKey(body);
    for (const NamedRule& named : Named) {
        if (NameKey(named.name) == key) {
            return ParseRule(named.spelling, rule, error);
        }
    }
    if (IsMapText(body)) {
        LifeRule::Table table{};
        if (auto reason = ReadMap(body.substr(3), table)) {
            return fail(*reason);
        }
        rule = LifeRule(table);
        return true;
    }
    if (auto family = OtherFamily(body, key)) {
        return fail(*family);
    }
    if (std::none_of(body.begin(), body.end(), IsDigit) && body.find('/') == std::string_view::npos &&
        body.find('_') == std::string_view::npos) {
        return fail("not a known rule name, nor counts such as B3/S23");
    }
    LifeRule::Table table{};
    int states = 2;
    if (auto reason = IsGenerationsText(body) ? ReadGenerations(body, table, states) : ReadRule(body, table)) {
        return fail(*reason);
    }
    rule = LifeRule(table).WithStates(states);
    return true;
}

std::string RuleSpelling(const LifeRule& rule)
{
    std::string out;
    if (rule.IsGenerations()) {
        WritePart(rule, Centre, out);
        out += '/';
        WritePart(rule, 0, out);
        return out + '/' + std::to_string(rule.States());
    }
    if (!IsIsotropic(rule)) {
        return MapSpelling(rule);
    }
    out = "B";
    WritePart(rule, 0, out);
    out += "/S";
    WritePart(rule, Centre, out);
    return out;
}

std::string_view RuleName(const LifeRule& rule) noexcept
{
    // Every spelling in the table is read once; a rule is named by the first
    // entry that reads as it.
    static const std::vector<LifeRule> rules = [] {
        std::vector<LifeRule> read;
        for (const NamedRule& named : Named) {
            LifeRule parsed;
            std::string error;
            ParseRule(named.spelling, parsed, error);
            read.push_back(parsed);
        }
        return read;
    }();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i] == rule) {
            return Named[i].name;
        }
    }
    return {};
}

std::span<const NamedRule> NamedRules() noexcept
{
    return Named;
}
