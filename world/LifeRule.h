// A two-state rule on the Moore neighbourhood: for a cell, live or not, and
// each of the 256 configurations of its eight neighbours, whether the cell is
// live in the next generation.
//
// Every outer-totalistic rule B{0..8}/S{0..8} is one, B0 included (a dead cell
// with no live neighbour is born, computed as it stands on the torus), and so
// is every isotropic non-totalistic rule written in Hensel's letters as Golly
// and LifeWiki define them, and every other table, written as Golly's MAP
// rules. ParseRule reads the spellings Life programs write (B3/S23, 23/3,
// B3_S23, b3/s23, S23/B3, B2n3/S23-q, MAP followed by 86 base64 characters, an
// ignored grid suffix such as :T100,100) and the names of well-known rules;
// RuleSpelling writes the one spelling Golly writes for the same rule.
// Hexagonal, von Neumann, Larger than Life and other families are refused
// with a reason.
//
// A rule may also have more than two states, as Generations rules do
// (Brian's Brain /2/3, Star Wars 345/2/4): state 1 is live, a live cell that
// does not survive goes to state 2 and then one state further each
// generation up to States() - 1, then to 0; only live cells count as
// neighbours and only cells in state 0 can be born. The table below then
// says which cells are live next, for a live cell and for one in state 0.
//
// The 512 outcomes are indexed by the 3 x 3 block read row by row from the top
// left: bit (dy + 1) * 3 + (dx + 1) is the cell at (x + dx, y + dy), so bit 4
// is the cell itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class LifeRule {
public:
    // Conway's Life, B3/S23, what a default LifeRule is.
    LifeRule() noexcept;
    [[nodiscard]] static LifeRule Conway() noexcept { return {}; }

    // The outer-totalistic rule whose bit n of birth (survival) says a dead
    // (live) cell with n live neighbours is live next; bits above 8 are ignored.
    [[nodiscard]] static LifeRule Totalistic(std::uint16_t birth, std::uint16_t survival) noexcept;

    // The same rule with `states` states (2 .. MaxStates, clamped): more than
    // two makes it a Generations rule.
    [[nodiscard]] LifeRule WithStates(int states) const noexcept;

    // 2 for a two-state rule; Generations rules have 3 .. MaxStates.
    [[nodiscard]] int States() const noexcept { return states_; }
    // How many generations a cell that stops being live spends dying
    // (states 2 .. States() - 1) before it can be born again: 0 for
    // two-state rules.
    [[nodiscard]] int DyingStates() const noexcept { return states_ - 2; }
    [[nodiscard]] bool IsGenerations() const noexcept { return states_ > 2; }
    static constexpr int MaxStates = 256;

    // Bit `index` of the 512 (see above) set where the cell is live next.
    using Table = std::array<std::uint32_t, 16>;
    [[nodiscard]] bool LiveNext(unsigned index) const noexcept { return (table_[index >> 5] >> (index & 31)) & 1U; }
    [[nodiscard]] const Table& Outcomes() const noexcept { return table_; }

    // Whether the outcome depends on the neighbours' count alone; then Birth()
    // and Survival() say which counts, bit n for n live neighbours.
    [[nodiscard]] bool IsTotalistic() const noexcept { return totalistic_; }
    [[nodiscard]] std::uint16_t Birth() const noexcept { return birth_; }
    [[nodiscard]] std::uint16_t Survival() const noexcept { return survival_; }
    [[nodiscard]] bool IsConway() const noexcept
    {
        return totalistic_ && birth_ == 0x8 && survival_ == 0xC && states_ == 2;
    }

    // For the totalistic kernels: bit b is the outcome for a 3 x 3 block
    // (the cell included) holding b live cells, for a cell not live; bit
    // 16 + b the same for a live cell.
    [[nodiscard]] std::uint32_t BlockMask() const noexcept;

    friend bool operator==(const LifeRule& a, const LifeRule& b) noexcept
    {
        return a.table_ == b.table_ && a.states_ == b.states_;
    }

private:
    friend bool ParseRule(std::string_view text, LifeRule& rule, std::string& error);
    explicit LifeRule(const Table& table) noexcept;
    void Classify() noexcept;

    Table table_{};
    std::uint16_t birth_ = 0, survival_ = 0;
    bool totalistic_ = false;
    int states_ = 2;
};

// The longest text ParseRule reads as a rule, blanks around it aside: twice
// the longest spelling of any rule it runs, grid suffix included.
inline constexpr std::size_t MaxRuleTextLength = 256;

// Reads a rule; on failure leaves rule untouched and sets error to one line
// naming the text (as ShownText.h shows it, cut short when long) and the
// reason. A text with a control character (a NUL, a line break, an escape)
// or longer than MaxRuleTextLength is refused; names are matched whole,
// ignoring only case and spaces.
bool ParseRule(std::string_view text, LifeRule& rule, std::string& error);

// The grid suffix of a rule text (":T100,100", ":P50,30" ...), which is read
// and ignored as the board is always the 100 x 100 torus; "" when there is none.
[[nodiscard]] std::string_view IgnoredGridSuffix(std::string_view text) noexcept;

// B36/S23; letters for non-totalistic rules in Golly's canonical form; MAP
// and 86 base64 characters, as Golly writes it, for a rule no letters spell
// (one that tells a block from its turns or reflections). A MAP text whose
// table is isotropic is spelled with counts and letters, the same rule to
// Golly and read by programs that know no MAP rules. Generations rules as
// Golly writes them, survival/birth/states (345/2/4).
[[nodiscard]] std::string RuleSpelling(const LifeRule& rule);

// The well-known name of the rule ("Life" for Conway's), "" when it has none.
[[nodiscard]] std::string_view RuleName(const LifeRule& rule) noexcept;

struct NamedRule {
    std::string_view name;
    std::string_view spelling;
};

// The named rules, for a dialog to offer, in the order they are listed.
[[nodiscard]] std::span<const NamedRule> NamedRules() noexcept;
