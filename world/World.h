// The world: 100 x 100 grids on a torus and the numbers that give their cell
// values meaning.
//
// A cell value is 0 (dead), LiveValueFor(tail) (live) or 1 .. tail (a dead
// cell still fading, counting down one per generation). Under a rule with
// dying states (a Generations rule with C states has C - 2 of them) the
// first C - 2 generations of the fade are those states: a cell there can be
// neither born nor counted, and where the tail is shorter than C - 2 the
// cell goes on dying below 0, from tail + 2 - C up to -1, and then is 0
// (DyingValuesFor). Any other value can only come from a world file saved
// under another tail length; it is never live, and the rule and the painter
// treat it as described next to them.
//
// Every operation here takes the worlds and the tail length it works on, so
// that any world can be stepped, edited or painted: the board, a test's own
// grids, the frames of an exported animation. The program's one board is the
// process-wide state below, shared by the window's handlers on the one
// user-interface thread; the functions without world arguments are thin
// wrappers that apply the operations to it.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <utility>

inline constexpr int WorldSize = 100;

using CellValue = std::int32_t;

class LifeRule;

// A fixed-size array indexed by int, the type every pass over the board
// counts in, so that no index needs a cast.
template <typename T, int Size>
struct IntArray : std::array<T, static_cast<std::size_t>(Size)> {
    [[nodiscard]] constexpr T& operator[](int i) noexcept
    {
        return std::array<T, static_cast<std::size_t>(Size)>::operator[](static_cast<std::size_t>(i));
    }
    [[nodiscard]] constexpr const T& operator[](int i) const noexcept
    {
        return std::array<T, static_cast<std::size_t>(Size)>::operator[](static_cast<std::size_t>(i));
    }
};

// One column of a world, from the top row down.
using Column = IntArray<CellValue, WorldSize>;

// Addressed [x][y]: x is the column from the left and the outer index in
// every pass and in the world file, y the row from the top.
using World = IntArray<Column, WorldSize>;

// The tail at start, the tail slider's middle.
inline constexpr std::int32_t StartTailLength = 50;

// Live is one above the longest fade.
[[nodiscard]] constexpr CellValue LiveValueFor(std::int32_t tailLength) noexcept
{
    return tailLength + 1;
}

// Where a rule's dying states sit in the cell values under a tail: the
// dying cells are those from low up to below live, 0 aside; a live cell that
// stops being live takes death; a fading 1 becomes afterOne (0 unless the
// dying states outlast the tail). For a two-state rule (no dying states)
// low is the live value, so nothing is dying, and the rest is the plain fade.
struct DyingValues {
    CellValue low, afterOne, death;
};

[[nodiscard]] constexpr DyingValues DyingValuesFor(std::int32_t tailLength, int dyingStates) noexcept
{
    if (dyingStates <= tailLength) {
        return {LiveValueFor(tailLength) - dyingStates, 0, tailLength};
    }
    const CellValue below = tailLength - dyingStates;
    return {below, below, tailLength > 0 ? tailLength : below};
}

// The Generations state (0, 1 live, 2 .. States() - 1 dying) of a cell value
// under a tail and a rule, and the cell value of a state (0 for a state the
// rule does not have). A value no state stands for (above live, say) is 0.
class LifeRule;
[[nodiscard]] int GenerationsState(CellValue value, std::int32_t tailLength, const LifeRule& rule) noexcept;
[[nodiscard]] CellValue GenerationsValue(int state, std::int32_t tailLength, const LifeRule& rule) noexcept;

// Wraps a column or row index one step beyond the board back onto it.
[[nodiscard]] constexpr int WrapIndex(int i) noexcept
{
    return i < 0 ? i + WorldSize : (i >= WorldSize ? i - WorldSize : i);
}

// ---------------------------------------------------------------- operations on any world

// One fair coin per cell, x outer and y inner: live or 0.
void FillRandom(World& world, CellValue live, std::mt19937_64& random);

// Applies a new tail length to a board's three worlds. Cells of current live
// under the old length become live under the new one in all three (so
// beginning becomes the current live cells); every other cell of all three,
// fading ones included, becomes 0.
void ChangeTailLength(World& current, World& next, World& beginning, std::int32_t previousLength,
                      std::int32_t newLength) noexcept;

// The same under a rule with dying states: the dying cells keep their
// states too, at the new length's values. For a two-state rule it is the
// change above.
void ChangeTailLength(World& current, World& next, World& beginning, std::int32_t previousLength,
                      std::int32_t newLength, const LifeRule& rule) noexcept;

// A world's values under one tail as values under another, for a rule with
// dying states: live and dying cells keep their states; under another length
// a value that is not a plain fading one there (it would read as live, dying,
// or above live) becomes 0; the rest stay.
void MoveToTailLength(World& world, std::int32_t fromLength, std::int32_t toLength, const LifeRule& rule) noexcept;

// How many cells of world hold exactly value (the live value: the population).
[[nodiscard]] int CountCells(const World& world, CellValue value) noexcept;

// The generation rule (RuleKernels.cpp): a LifeRule on the torus, extended
// by the tail. Writes next from current; reads current only. Returns the
// population of next, CountCells(next, LiveValueFor(tailLength)), counted
// on the way.
class LifeRule;
[[nodiscard]] int CountLiveNeighbours(const World& world, int x, int y, CellValue live) noexcept;
int ComputeNextGeneration(const World& current, World& next, std::int32_t tailLength, const LifeRule& rule) noexcept;

// One generation of a board as every run takes it: the rule writes next from
// current, between sees the two (a painter draws what changed), and next is
// committed into current. Returns the new population.
template <typename Between>
int StepWorlds(World& current, World& next, std::int32_t tailLength, const LifeRule& rule, Between&& between)
{
    const int population = ComputeNextGeneration(current, next, tailLength, rule);
    between(static_cast<const World&>(current), static_cast<const World&>(next));
    current = next;
    return population;
}

inline int StepWorlds(World& current, World& next, std::int32_t tailLength, const LifeRule& rule) noexcept
{
    return StepWorlds(current, next, tailLength, rule, [](const World&, const World&) noexcept {});
}

// A current world and the one the rule writes next, owned together: the
// generations ahead of an export, a loop search, a cycle watch's runners.
// Both count: the next world is read by the rule (a cell edited there fades
// on from its value) until the first commit makes it the current one.
struct WorldPair {
    World Current{}, Next{};

    int Step(std::int32_t tailLength, const LifeRule& rule) noexcept
    {
        return StepWorlds(Current, Next, tailLength, rule);
    }

    template <typename Between>
    int Step(std::int32_t tailLength, const LifeRule& rule, Between&& between)
    {
        return StepWorlds(Current, Next, tailLength, rule, std::forward<Between>(between));
    }

    friend bool operator==(const WorldPair&, const WorldPair&) = default;
};

// ---------------------------------------------------------------- the board

// CurrentWorld is what the board shows and the mouse edits. NextWorld is where
// the rule writes; it equals CurrentWorld after every commit, reset and tail
// change, but not after a mouse edit or an opened current-world file, and the
// fade countdown continues from NextWorld's own values (see RuleKernels.cpp).
extern World CurrentWorld, NextWorld, BeginningWorld;

// TailLength is 0 .. 100 (the tail slider's range), 50 at start.
extern std::int32_t TailLength, PreviousTailLength, Generation;

[[nodiscard]] CellValue LiveValue() noexcept;

enum class ResetKind { Dead, Random, Beginning };

// Sets Generation to 0 and rewrites CurrentWorld and NextWorld alike:
// all dead, one fair coin per cell, or a copy of BeginningWorld as it stands.
// BeginningWorld itself is never touched.
void ResetWorld(ResetKind kind);

// Copies CurrentWorld into BeginningWorld (a run starting at generation 0).
void RememberBeginning();

// ChangeTailLength on the board, from PreviousTailLength; then the new length
// is the previous one for the next change.
void ChangeTailLength(std::int32_t newLength);

// The one random generator behind the board's Random reset: seeded from the
// clock, or from a fixed seed where a repeatable stream is wanted.
void RandomizeOnce();
void SeedRandom(std::uint64_t seed);

// The rule on the board: counts in CurrentWorld, writes NextWorld, and the
// commit copies NextWorld into CurrentWorld.
[[nodiscard]] int CountLiveNeighbours(int x, int y);
void ComputeNextGeneration();
void CommitNextGeneration();
