#include "World.h"

#include "Board.h"
#include "LifeRule.h"

#include <chrono>

World CurrentWorld{}, NextWorld{}, BeginningWorld{};
std::int32_t TailLength = StartTailLength, PreviousTailLength = StartTailLength, Generation = 0;

void FillRandom(World& world, CellValue live, std::mt19937_64& random)
{
    // The top bit of each draw, written out rather than left to a
    // distribution, whose bits differ between standard libraries: the same
    // seed makes the same board in every build, the browser's included.
    for (auto& column : world) {
        for (CellValue& cell : column) {
            cell = (random() >> 63) != 0 ? live : 0;
        }
    }
}

void ChangeTailLength(World& current, World& next, World& beginning, std::int32_t previousLength,
                      std::int32_t newLength) noexcept
{
    const CellValue oldLive = LiveValueFor(previousLength);
    const CellValue live = LiveValueFor(newLength);
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            // current decides for all three grids, so the beginning world
            // becomes the current live cells.
            const CellValue value = current[x][y] == oldLive ? live : 0;
            current[x][y] = value;
            next[x][y] = value;
            beginning[x][y] = value;
        }
    }
}

void ChangeTailLength(World& current, World& next, World& beginning, std::int32_t previousLength,
                      std::int32_t newLength, const LifeRule& rule) noexcept
{
    if (!rule.IsGenerations()) {
        ChangeTailLength(current, next, beginning, previousLength, newLength);
        return;
    }
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            // The dying cells block births: dropping them would change the
            // board's future, so they keep their states as live cells do.
            const int state = GenerationsState(current[x][y], previousLength, rule);
            const CellValue value = state >= 1 ? GenerationsValue(state, newLength, rule) : 0;
            current[x][y] = value;
            next[x][y] = value;
            beginning[x][y] = value;
        }
    }
}

void MoveToTailLength(World& world, std::int32_t fromLength, std::int32_t toLength, const LifeRule& rule) noexcept
{
    for (auto& column : world) {
        for (CellValue& value : column) {
            const int state = GenerationsState(value, fromLength, rule);
            if (state >= 1) {
                value = GenerationsValue(state, toLength, rule);
            } else if (fromLength != toLength &&
                       (value < 0 || value > toLength || GenerationsState(value, toLength, rule) != 0)) {
                // Only a plain fading value under the new length may stay:
                // any other would be live, dying, or (above live) frozen.
                value = 0;
            }
        }
    }
}

int CountCells(const World& world, CellValue value) noexcept
{
    int count = 0;
    for (const Column& column : world) {
        for (const CellValue cell : column) {
            count += cell == value ? 1 : 0;
        }
    }
    return count;
}

int GenerationsState(CellValue value, std::int32_t tailLength, const LifeRule& rule) noexcept
{
    const CellValue live = LiveValueFor(tailLength);
    if (value == live) {
        return 1;
    }
    const DyingValues dying = DyingValuesFor(tailLength, rule.DyingStates());
    if (value == 0 || value < dying.low || value > live) {
        return 0;
    }
    // Generations since the cell stopped being live: 1 for state 2.
    const int age = value > 0 ? live - value : rule.DyingStates() + 1 + value;
    return age + 1;
}

CellValue GenerationsValue(int state, std::int32_t tailLength, const LifeRule& rule) noexcept
{
    if (state == 1) {
        return LiveValueFor(tailLength);
    }
    if (state < 2 || state >= rule.States()) {
        return 0;
    }
    const int age = state - 1;
    return age <= tailLength ? LiveValueFor(tailLength) - age : age - rule.DyingStates() - 1;
}

CellValue LiveValue() noexcept
{
    return LiveValueFor(TailLength);
}

void ResetWorld(ResetKind kind)
{
    ResetWorld(TheBoard(), kind, BoardRandom());
}

void RememberBeginning()
{
    BeginningWorld = CurrentWorld;
}

void ChangeTailLength(std::int32_t newLength)
{
    ChangeTailLength(TheBoard(), newLength);
}

void RandomizeOnce()
{
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto w = static_cast<std::uint64_t>(wall);
    const auto s = static_cast<std::uint64_t>(steady);
    std::seed_seq seed{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(w >> 32),
                       static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(s >> 32)};
    BoardRandom().seed(seed);
}

void SeedRandom(std::uint64_t seed)
{
    BoardRandom().seed(seed);
}

int CountLiveNeighbours(int x, int y)
{
    return CountLiveNeighbours(CurrentWorld, x, y, LiveValue());
}

void ComputeNextGeneration()
{
    ComputeNextGeneration(TheBoard());
}

void CommitNextGeneration()
{
    CurrentWorld = NextWorld;
}
