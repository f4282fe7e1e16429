#include "Pattern.h"

#include "LifeRule.h"

#include <algorithm>
#include <array>
#include <utility>

Pattern Pattern::Dead(int width, int height, std::string name)
{
    Pattern pattern;
    pattern.Name = std::move(name);
    pattern.Width = std::max(width, 0);
    pattern.Height = std::max(height, 0);
    pattern.Cells.assign(static_cast<std::size_t>(pattern.Width) * static_cast<std::size_t>(pattern.Height), 0);
    return pattern;
}

bool Pattern::IsLive(int i, int j) const noexcept
{
    return State(i, j) == 1;
}

std::uint8_t Pattern::State(int i, int j) const noexcept
{
    if (i < 0 || i >= Width || j < 0 || j >= Height) {
        return 0;
    }
    const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(i);
    return at < Cells.size() ? Cells[at] : 0;
}

void Pattern::SetLive(int i, int j, bool live) noexcept
{
    SetState(i, j, live ? 1 : 0);
}

void Pattern::SetState(int i, int j, std::uint8_t state) noexcept
{
    if (i < 0 || i >= Width || j < 0 || j >= Height) {
        return;
    }
    const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(i);
    if (at < Cells.size()) {
        Cells[at] = state;
    }
}

int Pattern::LiveCells() const noexcept
{
    return static_cast<int>(std::count(Cells.begin(), Cells.end(), std::uint8_t{1}));
}

int Pattern::States() const noexcept
{
    const auto highest = std::max_element(Cells.begin(), Cells.end());
    return highest == Cells.end() || *highest < 2 ? 2 : *highest + 1;
}

bool ToggleCell(World& world, int x, int y, CellValue live) noexcept
{
    if (x < 0 || x >= WorldSize || y < 0 || y >= WorldSize) {
        return false;
    }
    CellValue& cell = world[x][y];
    cell = cell == live ? 0 : live;
    return true;
}

bool PlaceCentred(World& world, const Pattern& pattern, CellValue live)
{
    world = World{};
    return StampPattern(world, pattern, (WorldSize - pattern.Width) / 2, (WorldSize - pattern.Height) / 2, live);
}

bool StatesFit(const Pattern& pattern, const LifeRule& rule) noexcept
{
    const int states = pattern.States();
    return states <= 2 || (rule.IsGenerations() && states <= rule.States());
}

bool StampStates(World& world, const Pattern& pattern, int x, int y, std::int32_t tailLength,
                 const LifeRule& rule) noexcept
{
    return StampValues(world, pattern.Width, pattern.Height, x, y,
                       [&](int i, int j) { return GenerationsValue(pattern.State(i, j), tailLength, rule); });
}

bool PlaceCentred(World& world, const Pattern& pattern, std::int32_t tailLength, const LifeRule& rule)
{
    world = World{};
    return StampStates(world, pattern, (WorldSize - pattern.Width) / 2, (WorldSize - pattern.Height) / 2, tailLength,
                       rule);
}

namespace {

// Where the smallest run of lines that holds every occupied one starts on
// the torus, and how long it is: the run begins just after the longest
// (cyclic) run of empty lines. {0, 0} when no line is occupied.
std::pair<int, int> OccupiedSpan(const std::array<bool, WorldSize>& occupied)
{
    int longestGap = 0, gapEnd = 0;
    for (int start = 0; start < WorldSize; ++start) {
        if (occupied[static_cast<std::size_t>(start)]) {
            continue;
        }
        int length = 0;
        while (length < WorldSize && !occupied[static_cast<std::size_t>((start + length) % WorldSize)]) {
            ++length;
        }
        if (length == WorldSize) {
            return {0, 0};
        }
        if (length > longestGap) {
            longestGap = length;
            gapEnd = (start + length) % WorldSize;
        }
    }
    return {gapEnd, WorldSize - longestGap};
}

} // namespace

namespace {

// The cells of world for which state gives a state other than 0, with those
// states, in the smallest box on the torus that holds them.
template <typename StateOf>
Pattern OccupiedCellsOf(const World& world, const StateOf& state)
{
    std::array<bool, WorldSize> columns{}, rows{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            if (state(world[x][y]) != 0) {
                columns[static_cast<std::size_t>(x)] = true;
                rows[static_cast<std::size_t>(y)] = true;
            }
        }
    }
    const auto [left, width] = OccupiedSpan(columns);
    const auto [top, height] = OccupiedSpan(rows);
    Pattern pattern = Pattern::Dead(width, height);
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            pattern.SetState(i, j, state(world[(left + i) % WorldSize][(top + j) % WorldSize]));
        }
    }
    return pattern;
}

} // namespace

Pattern LiveCellsOf(const World& world, CellValue live)
{
    return OccupiedCellsOf(world, [live](CellValue value) { return static_cast<std::uint8_t>(value == live ? 1 : 0); });
}

Pattern CellStatesOf(const World& world, std::int32_t tailLength, const LifeRule& rule)
{
    return OccupiedCellsOf(
        world, [&](CellValue value) { return static_cast<std::uint8_t>(GenerationsState(value, tailLength, rule)); });
}
