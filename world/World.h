// The world: three 100 x 100 grids on a torus and the numbers that give
// their cell values meaning. One instance of everything, for the whole
// process; the window's handlers and the generation rule share it on the one
// user-interface thread.
//
// A cell value is 0 (dead), LiveValue() (live) or 1 .. TailLength (a dead
// cell still fading, counting down one per generation). Any other value can
// only come from a world file saved under another tail length; it is never
// live, and the rule and the painter treat it as described next to them.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int WorldSize = 100;

using CellValue = std::int32_t;

// Addressed [x][y]: x is the column from the left and the outer index in
// every pass and in the world file, y the row from the top.
using World = std::array<std::array<CellValue, WorldSize>, WorldSize>;

// CurrentWorld is what the board shows and the mouse edits. NextWorld is where
// the rule writes; it equals CurrentWorld after every commit, reset and tail
// change, but not after a mouse edit or an opened current-world file, and the
// fade countdown continues from NextWorld's own values (see Rule.cpp).
extern World CurrentWorld, NextWorld, BeginningWorld;

// TailLength is 0 .. 100 (the tail slider's range), 50 at start.
extern std::int32_t TailLength, PreviousTailLength, Generation;

[[nodiscard]] CellValue LiveValue() noexcept;

// Wraps a column or row index one step beyond the board back onto it.
[[nodiscard]] constexpr int WrapIndex(int i) noexcept
{
    return i < 0 ? i + WorldSize : (i >= WorldSize ? i - WorldSize : i);
}

enum class ResetKind { Dead, Random, Beginning };

// Sets Generation to 0 and rewrites CurrentWorld and NextWorld alike:
// all dead, one fair coin per cell, or a copy of BeginningWorld as it stands.
// BeginningWorld itself is never touched.
void ResetWorld(ResetKind kind);

// Copies CurrentWorld into BeginningWorld (a run starting at generation 0).
void RememberBeginning();

// Applies a new tail length. Cells live under the old length stay live in all
// three worlds (BeginningWorld becomes the current live cells); every other
// cell of all three worlds, fading ones included, becomes 0.
void ChangeTailLength(std::int32_t newLength);

// The one random generator behind the Random reset: seeded from the clock,
// or from a fixed seed where a repeatable stream is wanted.
void RandomizeOnce();
void SeedRandom(std::uint64_t seed);

// The generation rule (Rule.cpp): B3/S23 on the torus, extended by the tail.
[[nodiscard]] int CountLiveNeighbours(int x, int y);
void ComputeNextGeneration();
void CommitNextGeneration();
