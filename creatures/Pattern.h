// Patterns and the two edits of a board: switching one cell and stamping a
// pattern.
//
// A Pattern is any picture that comes from outside the program (a pattern
// file, the clipboard): two states, dead and live, or more for rules whose
// cells have more; the built-in creatures (Creatures.h) are
// constant data of their own. Both stamp through StampPattern, with the same
// rules: the whole rectangle is written, live where the pattern is live and 0
// where it is dead; it never wraps around the edges; and nothing at all is
// written where it does not fit whole.
#pragma once

#include "World.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

struct Pattern {
    std::string Name; // may be empty
    int Width = 0;    // cells along x
    int Height = 0;   // cells along y
    // Width x Height states, row by row from the top: 0 dead, 1 live, 2 to
    // 255 the further states of a rule that has them.
    std::vector<std::uint8_t> Cells;
    // The rule the pattern's file names, as the file writes it ("B3/S23",
    // "23/3", "B36/S23:T100,100"); empty when it names none. Only text: what
    // it means is for whoever places the pattern to decide.
    std::string Rule;

    // An all-dead pattern of width x height cells (negative sizes count as 0).
    [[nodiscard]] static Pattern Dead(int width, int height, std::string name = {});

    // Column i from the left edge, row j from the top edge; false (0)
    // outside the pattern. Live is state 1.
    [[nodiscard]] bool IsLive(int i, int j) const noexcept;
    [[nodiscard]] std::uint8_t State(int i, int j) const noexcept;
    // Ignored outside the pattern.
    void SetLive(int i, int j, bool live = true) noexcept;
    void SetState(int i, int j, std::uint8_t state) noexcept;
    // Cells in state 1.
    [[nodiscard]] int LiveCells() const noexcept;
    // 2 for a pattern of dead and live cells, else one more than its highest
    // state: what a rule must have to run it.
    [[nodiscard]] int States() const noexcept;

    friend bool operator==(const Pattern&, const Pattern&) = default;
};

// What StampPattern takes: a size and a live-or-dead answer for every cell.
// The formatter of Debian 12 breaks requires-expressions apart.
// clang-format off
template <typename Shape>
concept StampShape = requires(const Shape& shape, int i, int j) {
    { shape.Width } -> std::convertible_to<int>;
    { shape.Height } -> std::convertible_to<int>;
    { shape.IsLive(i, j) } -> std::same_as<bool>;
};
// clang-format on

static_assert(StampShape<Pattern>);

// Writes a width x height rectangle with its top-left corner on (x, y), the
// cell (i, j) taking value(i, j). Returns false and writes nothing when it
// does not fit whole.
template <typename Value>
bool StampValues(World& world, int width, int height, int x, int y, const Value& value) noexcept
{
    // x > WorldSize - width rather than x + width > WorldSize, so that no x
    // can overflow.
    if (x < 0 || y < 0 || width < 0 || height < 0 || width > WorldSize || height > WorldSize || x > WorldSize - width ||
        y > WorldSize - height) {
        return false;
    }
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            world[x + i][y + j] = value(i, j);
        }
    }
    return true;
}

// Writes the shape's whole rectangle with its top-left corner on (x, y).
// Returns false and writes nothing when it does not fit whole.
template <StampShape Shape>
bool StampPattern(World& world, const Shape& shape, int x, int y, CellValue live) noexcept
{
    return StampValues(world, shape.Width, shape.Height, x, y,
                       [&](int i, int j) { return shape.IsLive(i, j) ? live : 0; });
}

// Whether a rule has every state of the pattern: two-state patterns fit any
// rule, one of more states a Generations rule of at least as many.
[[nodiscard]] bool StatesFit(const Pattern& pattern, const LifeRule& rule) noexcept;

// The pattern's states as cell values of a board under tailLength and rule
// (GenerationsValue): live cells live, dying cells at their place in the
// fade. Returns false and writes nothing when it does not fit whole.
bool StampStates(World& world, const Pattern& pattern, int x, int y, std::int32_t tailLength,
                 const LifeRule& rule) noexcept;

// Live becomes 0; anything else (dead, fading, a value from a file) becomes
// live. Returns false and writes nothing for a cell off the board.
bool ToggleCell(World& world, int x, int y, CellValue live) noexcept;

// Clears world and stamps the pattern in its middle (rounded up and to the
// left where it cannot be exact). Returns false, with world cleared, for a
// pattern larger than the board.
bool PlaceCentred(World& world, const Pattern& pattern, CellValue live);
// The same with the pattern's states (StampStates).
bool PlaceCentred(World& world, const Pattern& pattern, std::int32_t tailLength, const LifeRule& rule);

// The cells of world that equal live, in the smallest box that holds them
// on the torus: a pattern that lies across an edge comes out whole, as it
// looks. An empty world gives a 0 x 0 pattern.
[[nodiscard]] Pattern LiveCellsOf(const World& world, CellValue live);

// The Generations states (GenerationsState) of world under tailLength and
// rule, in the smallest box on the torus that holds every cell not in state
// 0. For a two-state rule it is LiveCellsOf.
[[nodiscard]] Pattern CellStatesOf(const World& world, std::int32_t tailLength, const LifeRule& rule);
