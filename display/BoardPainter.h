// The board painter: draws cells of the world as solid 5 x 5 squares onto a
// 500 x 500 surface, either the whole of CurrentWorld or, during a step, only
// the cells the step changes.
//
// Drawing goes to the surface at once; the painter keeps no picture. A step's
// PaintChanges must run between ComputeNextGeneration and CommitNextGeneration,
// while CurrentWorld still holds the old generation, and it leaves every other
// pixel of the surface exactly as it was.
#pragma once

#include "TailColour.h"
#include "World.h"

inline constexpr int CellSize = 5;
inline constexpr int BoardPixels = WorldSize * CellSize;

// What the painter needs of a canvas. A rectangle covers the pixels from
// (left, top) inclusive to (right, bottom) exclusive; its one-pixel outline is
// drawn in the pen colour and its inside in the brush colour.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;
    virtual void SetPenColour(Colour colour) = 0;
    virtual void SetBrushColour(Colour colour) = 0;
    virtual void DrawRectangle(int left, int top, int right, int bottom) = 0;

protected:
    PaintSurface() = default;
    PaintSurface(const PaintSurface&) = default;
    PaintSurface& operator=(const PaintSurface&) = default;
};

// Black for 0, white for LiveValue(), the tail ramp for anything else.
[[nodiscard]] Colour CellColour(CellValue value) noexcept;

void PaintCell(PaintSurface& surface, int x, int y, CellValue value);
void PaintWorld(PaintSurface& surface);
void PaintChanges(PaintSurface& surface);
