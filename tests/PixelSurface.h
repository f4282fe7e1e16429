// A painter's surface over a plain pixel buffer, for checking what the
// painter draws pixel by pixel: the core's RgbCanvas, counting the cells it
// is asked to draw, with live-cell marks where asked.
#pragma once

#include "BoardPainter.h"
#include "PixelCanvas.h"

#include <cstdint>
#include <vector>

class PixelSurface {
public:
    explicit PixelSurface(Colour background = {1, 2, 3}, int scale = 1, bool liveMarks = false)
        : side(BoardPixels * scale),
          pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), RgbPixel(background)),
          canvas(pixels.data(), side, scale, liveMarks)
    {
    }
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

    void DrawCell(int x, int y, Colour colour)
    {
        ++cells;
        canvas.DrawCell(x, y, colour);
    }

    void MarkLive(int x, int y) { canvas.MarkLive(x, y); }

    [[nodiscard]] Colour At(int px, int py) const
    {
        const std::uint32_t pixel =
            pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(side) + static_cast<std::size_t>(px)];
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    }

    const int side;
    std::vector<std::uint32_t> pixels;
    long cells = 0;

private:
    RgbCanvas canvas;
};
