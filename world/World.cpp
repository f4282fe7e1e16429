#include "World.h"

#include <chrono>
#include <random>

World CurrentWorld{}, NextWorld{}, BeginningWorld{};
std::int32_t TailLength = 50, PreviousTailLength = 50, Generation = 0;

namespace {

std::mt19937_64& RandomGenerator()
{
    static std::mt19937_64 generator;
    return generator;
}

} // namespace

CellValue LiveValue() noexcept
{
    return TailLength + 1;
}

void ResetWorld(ResetKind kind)
{
    Generation = 0;
    const CellValue live = LiveValue();
    std::uniform_int_distribution<int> coin(0, 1);
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            CellValue value = 0;
            switch (kind) {
            case ResetKind::Dead:
                break;
            case ResetKind::Random:
                value = coin(RandomGenerator()) == 1 ? live : 0;
                break;
            case ResetKind::Beginning:
                value = BeginningWorld[x][y];
                break;
            }
            CurrentWorld[x][y] = value;
            NextWorld[x][y] = value;
        }
    }
}

void RememberBeginning()
{
    BeginningWorld = CurrentWorld;
}

void ChangeTailLength(std::int32_t newLength)
{
    TailLength = newLength;
    const CellValue oldLive = PreviousTailLength + 1;
    const CellValue live = LiveValue();
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            // CurrentWorld decides for all three grids, so the beginning world
            // becomes the current live cells.
            const CellValue value = CurrentWorld[x][y] == oldLive ? live : 0;
            CurrentWorld[x][y] = value;
            NextWorld[x][y] = value;
            BeginningWorld[x][y] = value;
        }
    }
    PreviousTailLength = TailLength;
}

void RandomizeOnce()
{
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto w = static_cast<std::uint64_t>(wall);
    const auto s = static_cast<std::uint64_t>(steady);
    std::seed_seq seed{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(w >> 32),
                       static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(s >> 32)};
    RandomGenerator().seed(seed);
}

void SeedRandom(std::uint64_t seed)
{
    RandomGenerator().seed(seed);
}
