#include "BoardPainter.h"

Colour CellColour(CellValue value) noexcept
{
    if (value == 0) {
        return Black;
    }
    if (value == LiveValue()) {
        return White;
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
