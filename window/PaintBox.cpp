#include "PaintBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

QRgb ToRgb(Colour colour)
{
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

} // namespace

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent), picture(BoardPixels, BoardPixels, QImage::Format_RGB32)
{
    picture.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintBox::SetPenColour(Colour colour)
{
    pen = ToRgb(colour);
}

void TPaintBox::SetBrushColour(Colour colour)
{
    brush = ToRgb(colour);
}

void TPaintBox::DrawRectangle(int left, int top, int right, int bottom)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(right, picture.width());
    const int y1 = std::min(bottom, picture.height());
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // One look-up of the pixels per rectangle: this runs for every changed
    // cell of every generation.
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    for (int py = y0; py < y1; ++py) {
        auto* line = reinterpret_cast<QRgb*>(bits + py * stride);
        const bool edgeRow = py == top || py == bottom - 1;
        for (int px = x0; px < x1; ++px) {
            line[px] = edgeRow || px == left || px == right - 1 ? pen : brush;
        }
    }
    for (int row = y0 / TileSize; row <= (y1 - 1) / TileSize; ++row) {
        for (int column = x0 / TileSize; column <= (x1 - 1) / TileSize; ++column) {
            drawn[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
        }
    }
    anyDrawn = true;
}

void TPaintBox::Present()
{
    if (!anyDrawn) {
        return;
    }
    // Runs of drawn tiles, row by row, top to bottom and left to right: the
    // banded form QRegion takes as it is, without merging rectangles.
    std::array<QRect, Tiles * Tiles> runs;
    int count = 0;
    for (int row = 0; row < Tiles; ++row) {
        auto& tiles = drawn[static_cast<std::size_t>(row)];
        for (int column = 0; column < Tiles;) {
            if (!tiles[static_cast<std::size_t>(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < Tiles && tiles[static_cast<std::size_t>(column)]) {
                tiles[static_cast<std::size_t>(column)] = false;
                ++column;
            }
            runs[static_cast<std::size_t>(count++)] =
                QRect(first * TileSize, row * TileSize, (column - first) * TileSize, TileSize);
        }
    }
    QRegion region;
    region.setRects(runs.data(), count);
    update(region);
    anyDrawn = false;
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        painter.drawImage(area, picture, area);
    }
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    // Whole pixels, rounded down, so that a fraction of a pixel (a scaled
    // display) never moves a press onto the next cell.
    const QPointF at = event->position();
    emit MouseDown(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}
