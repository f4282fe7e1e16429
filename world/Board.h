// A board: the three worlds, the two tail lengths, the generation and the
// rule that every action on the board reads and writes, as references to
// storage kept elsewhere. The program's board is the process-wide state
// (TheBoard); a test, a headless run or the browser keeps its own (OwnBoard).
#pragma once

#include "LifeRule.h"
#include "World.h"

#include <cstdint>

struct Board {
    World& Current;
    World& Next;
    World& Beginning;
    std::int32_t& TailLength;
    std::int32_t& PreviousTailLength;
    std::int32_t& Generation;
    LifeRule& Rule;

    [[nodiscard]] CellValue Live() const noexcept { return LiveValueFor(TailLength); }
};

// The rule the process-wide board runs: Conway's at start.
extern LifeRule BoardRule;

// The process-wide board of World.h with BoardRule, and the generator behind
// its Random reset (RandomizeOnce and SeedRandom seed it).
[[nodiscard]] Board TheBoard() noexcept;
[[nodiscard]] std::mt19937_64& BoardRandom() noexcept;

// A board with storage of its own, at the program's start values.
struct OwnBoard {
    World Current{}, Next{}, Beginning{};
    std::int32_t TailLength = StartTailLength, PreviousTailLength = StartTailLength, Generation = 0;
    LifeRule Rule;

    [[nodiscard]] Board View() noexcept
    {
        return {Current, Next, Beginning, TailLength, PreviousTailLength, Generation, Rule};
    }
};

// ---------------------------------------------------------------- operations on a board

// Sets the generation to 0 and rewrites the current and next worlds alike:
// all dead, one fair coin per cell from random, or a copy of the beginning
// world as it stands. The beginning world itself is never touched.
void ResetWorld(const Board& board, ResetKind kind, std::mt19937_64& random);

// ChangeTailLength on the board's worlds from its previous length; then the
// new length is the previous one for the next change.
void ChangeTailLength(const Board& board, std::int32_t newLength) noexcept;

// The board's rule from the current world into the next one, under its tail;
// returns the next world's population.
int ComputeNextGeneration(const Board& board) noexcept;
