#include "BoardPainter.h"

#include <array>

namespace {

// The colours of 1 .. TailLength, worked out once per tail length: a step of
// a young soup paints thousands of fading cells.
struct RampTable {
    std::int32_t tailLength = -1;
    std::array<Colour, 101> colours{};
};

RampTable Ramp;

} // namespace

Colour CellColour(CellValue value) noexcept
{
    if (value == 0) {
        return Black;
    }
    if (value == LiveValue()) {
        return White;
    }
    if (value > 0 && value <= TailLength && TailLength < static_cast<std::int32_t>(Ramp.colours.size())) {
        if (Ramp.tailLength != TailLength) {
            Ramp.tailLength = TailLength;
            for (std::int32_t v = 1; v <= TailLength; ++v) {
                Ramp.colours[static_cast<std::size_t>(v)] = TailColour(v, TailLength);
            }
        }
        return Ramp.colours[static_cast<std::size_t>(value)];
    }
    return TailColour(value, TailLength);
}

void PaintCell(PaintSurface& surface, int x, int y, CellValue value)
{
    const Colour colour = CellColour(value);
    surface.SetPenColour(colour);
    surface.SetBrushColour(colour);
    const int left = x * CellSize;
    const int top = y * CellSize;
    surface.DrawRectangle(left, top, left + CellSize, top + CellSize);
}

void PaintWorld(PaintSurface& surface)
{
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            PaintCell(surface, x, y, CurrentWorld[x][y]);
        }
    }
}

void PaintChanges(PaintSurface& surface)
{
    for (int x = 0; x < WorldSize; ++x) {
        // Most columns of a settled board do not change at all.
        if (CurrentWorld[x] == NextWorld[x]) {
            continue;
        }
        for (int y = 0; y < WorldSize; ++y) {
            if (CurrentWorld[x][y] != NextWorld[x][y]) {
                PaintCell(surface, x, y, NextWorld[x][y]);
            }
        }
    }
}
