// A paint surface over a plain 500 x 500 RGB pixel buffer, for checking
// what the painter draws pixel by pixel.
#pragma once

#include "BoardPainter.h"

#include <vector>

class PixelSurface final : public PaintSurface {
public:
    explicit PixelSurface(Colour background = {1, 2, 3})
        : pixels(static_cast<std::size_t>(BoardPixels) * BoardPixels, background)
    {
    }

    void SetPenColour(Colour colour) override { pen = colour; }
    void SetBrushColour(Colour colour) override { brush = colour; }

    void DrawRectangle(int left, int top, int right, int bottom) override
    {
        ++rectangles;
        for (int px = left; px < right; ++px) {
            for (int py = top; py < bottom; ++py) {
                const bool outline = px == left || px == right - 1 || py == top || py == bottom - 1;
                At(px, py) = outline ? pen : brush;
            }
        }
    }

    Colour& At(int px, int py) { return pixels[static_cast<std::size_t>(py) * BoardPixels + static_cast<std::size_t>(px)]; }

    std::vector<Colour> pixels;
    Colour pen{}, brush{};
    long rectangles = 0;
};
