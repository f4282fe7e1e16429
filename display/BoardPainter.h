// The board painter: draws cells of a world as solid 5 x 5 squares, either
// the whole world or, during a step, only the cells the step changes.
//
// The painter draws on any surface that can fill one cell's square in one
// colour (CellSurface): the window's picture, a test's pixel buffer, the
// frames of an exported animation. The rules of what is painted, and in
// which colour, live here once; the surfaces only put squares into pixels.
// Drawing goes to the surface at once, and a cell the painter does not draw
// keeps its pixels.
#pragma once

#include "Board.h"
#include "TailColour.h"
#include "World.h"

#include <array>

inline constexpr int CellSize = 5;
inline constexpr int BoardPixels = WorldSize * CellSize;

// The mark that tells a live cell from one that has just died, both white:
// the middle 3 x 3 board pixels of the cell's square in a mid grey, inside a
// white border one board pixel wide. Every ramp colour has a channel at 0 or
// 255, so the grey is never a cell's own colour.
inline constexpr Colour LiveMarkColour{128, 128, 128};
inline constexpr int LiveMarkInset = 1;
inline constexpr int LiveMarkSide = CellSize - 2 * LiveMarkInset;

// Black for 0, white for the live value, the tail ramp for anything else.
[[nodiscard]] Colour CellColour(CellValue value, std::int32_t tailLength, TailRamp ramp = TailRamp::Rainbow) noexcept;

// A dying cell of a rule with more dying states than the tail has values
// (World.h: the values below 0) is grey: it blocks births, so it must look
// neither dead nor live, and no rainbow colour is grey (each has a channel at
// 0 or 255). Darker than the live mark, so that the two are told apart.
inline constexpr Colour DyingColour{96, 96, 96};
// On the other ramps a colour off the ramp: grey is on the greys and near
// cividis's middle, so those two take a red and a magenta of their own.
[[nodiscard]] Colour DyingColourOf(TailRamp ramp) noexcept;

// CellColour for one tail length, with the colours of 0 .. live worked out
// once per painting: a step of a young soup paints thousands of fading cells,
// and the table costs well under a microsecond, so a painting makes its own
// rather than anyone keeping one.
class CellColours {
public:
    // states: the rule's (LifeRule::States()), which decides the dying
    // values below 0.
    CellColours(std::int32_t tailLength, int states, TailRamp ramp = TailRamp::Rainbow) noexcept;

    [[nodiscard]] std::int32_t Tail() const noexcept { return tail; }
    [[nodiscard]] CellValue Live() const noexcept { return LiveValueFor(tail); }

    [[nodiscard]] Colour operator()(CellValue value) const noexcept
    {
        if (value >= 0 && value <= last) {
            return table[static_cast<std::size_t>(value)];
        }
        if (value < 0 && value >= dyingLow) {
            return dying;
        }
        return CellColour(value, tail, ramp);
    }

private:
    std::int32_t tail;
    TailRamp ramp;
    Colour dying;
    CellValue last = -1;    // the live value, or -1 for a tail beyond the table
    CellValue dyingLow = 0; // the lowest dying value below 0, or 0 for none
    std::array<Colour, 102> table{};
};

// A surface fills the square of board cell (x, y), the pixels from
// (5x, 5y) inclusive to (5x + 5, 5y + 5) exclusive at its own scale, in one
// colour, outline and inside alike. A surface that can also mark live cells
// (MarkLive) is asked to, after the square of every live cell it is given,
// and draws LiveMarkColour over the mark's pixels when its marks are on.
// The formatter of Debian 12 breaks requires-expressions apart.
// clang-format off
template <typename Surface>
concept CellSurface = requires(Surface& surface, int x, int y, Colour colour) {
    surface.DrawCell(x, y, colour);
};
// clang-format on

template <CellSurface Surface>
void PaintCell(Surface& surface, int x, int y, CellValue value, const CellColours& colours)
{
    surface.DrawCell(x, y, colours(value));
    if constexpr (requires { surface.MarkLive(x, y); }) {
        if (value == colours.Live()) {
            surface.MarkLive(x, y);
        }
    }
}

// Every cell of world, x outer and y inner.
template <CellSurface Surface>
void PaintWorld(Surface& surface, const World& world, const CellColours& colours)
{
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            PaintCell(surface, x, y, world[x][y], colours);
        }
    }
}

// The cells whose value in after differs from before, in after's colour;
// every other cell is left alone. A step paints between the rule and the
// commit, with the old generation in before and the new one in after.
template <CellSurface Surface>
void PaintChanges(Surface& surface, const World& before, const World& after, const CellColours& colours)
{
    for (int x = 0; x < WorldSize; ++x) {
        // Most columns of a settled board do not change at all.
        if (before[x] == after[x]) {
            continue;
        }
        for (int y = 0; y < WorldSize; ++y) {
            if (before[x][y] != after[x][y]) {
                PaintCell(surface, x, y, after[x][y], colours);
            }
        }
    }
}

// ---------------------------------------------------------------- the board

// The painter on the process-wide board under TailLength: PaintWorld draws
// CurrentWorld; PaintChanges draws what NextWorld changes of CurrentWorld, so
// it runs between ComputeNextGeneration and CommitNextGeneration.
template <CellSurface Surface>
void PaintCell(Surface& surface, int x, int y, CellValue value)
{
    PaintCell(surface, x, y, value, CellColours(TailLength, BoardRule.States()));
}

template <CellSurface Surface>
void PaintWorld(Surface& surface)
{
    PaintWorld(surface, CurrentWorld, CellColours(TailLength, BoardRule.States()));
}

template <CellSurface Surface>
void PaintChanges(Surface& surface)
{
    PaintChanges(surface, CurrentWorld, NextWorld, CellColours(TailLength, BoardRule.States()));
}
