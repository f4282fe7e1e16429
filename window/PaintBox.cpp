#include "PaintBox.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), picture(BoardPixels, BoardPixels, QImage::Format_RGB32)
{
    picture.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    catchUp.setSingleShot(true);
    connect(&catchUp, &QTimer::timeout, this, [this] { ShowCalmly(); });
    fadeFrames.setInterval(30);
    connect(&fadeFrames, &QTimer::timeout, this, [this] {
        if (since.elapsed() >= FadeMilliseconds) {
            fadeFrames.stop();
            fadingFrom = QImage();
        }
        update();
    });
}

void TPaintBox::SetCalm(bool on)
{
    if (on == calm) {
        return;
    }
    calm = on;
    catchUp.stop();
    fadeFrames.stop();
    fadingFrom = QImage();
    fadeNext = false;
    onScreen = picture.copy();
    since.start();
    update();
}

void TPaintBox::ShowCalmly()
{
    if (fadeNext) {
        fadeNext = false;
        fadingFrom = onScreen;
        fadeFrames.start();
    }
    onScreen = picture.copy();
    since.start();
    update();
}

TPaintBox::Surface TPaintBox::Canvas()
{
    // bits() makes the picture this widget's own if a copy of it shares the
    // pixels, so painting never shows through in a copy.
    static_assert(sizeof(QRgb) == sizeof(std::uint32_t));
    auto* pixels = reinterpret_cast<std::uint32_t*>(picture.bits());
    return Surface(RgbCanvas(pixels, picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), 1, liveMarks),
                   drawn);
}

void TPaintBox::Present()
{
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
    if (count == 0 && !fadeNext) {
        return;
    }
    if (calm) {
        // A new board fades in at once; anything else waits for its turn.
        const qint64 wait = fadeNext ? 0 : CalmMilliseconds - since.elapsed();
        if (wait <= 0) {
            catchUp.stop();
            ShowCalmly();
        } else if (!catchUp.isActive()) {
            catchUp.start(static_cast<int>(wait));
        }
        return;
    }
    QRegion region;
    region.setRects(runs.data(), count);
    update(region);
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        painter.drawImage(area, calm ? onScreen : picture, area);
    }
    if (calm && !fadingFrom.isNull()) {
        // The board before shows through less and less.
        painter.setOpacity(1.0 - std::min(1.0, static_cast<double>(since.elapsed()) / FadeMilliseconds));
        painter.drawImage(0, 0, fadingFrom);
        painter.setOpacity(1.0);
    }
    if (const auto rect = OutlineRect()) {
        // White and black dashes, seen on every cell colour; one pixel wide,
        // on the edge of the pattern's box, so the cells inside stay in view.
        QPen pen(Qt::white, 1, Qt::CustomDashLine);
        pen.setDashPattern({3, 3});
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(rect->adjusted(0, 0, -1, -1));
        painter.setPen(pen);
        painter.drawRect(rect->adjusted(0, 0, -1, -1));
    }
}

void TPaintBox::SetOutline(QSize cells)
{
    const auto before = OutlineRect();
    outline = cells.isEmpty() ? QSize() : cells;
    setMouseTracking(!outline.isEmpty());
    if (before) {
        update(*before);
    }
    // The pointer may already rest on the board (a paste by key).
    const QPoint at = mapFromGlobal(QCursor::pos());
    MoveOutline(rect().contains(at) ? std::optional(QPoint(at.x() / CellSize, at.y() / CellSize)) : std::nullopt);
}

std::optional<QRect> TPaintBox::OutlineRect() const
{
    if (outline.isEmpty() || !pointerCell) {
        return std::nullopt;
    }
    return QRect(pointerCell->x() * CellSize, pointerCell->y() * CellSize, outline.width() * CellSize,
                 outline.height() * CellSize)
        .intersected(rect());
}

void TPaintBox::MoveOutline(std::optional<QPoint> cell)
{
    const auto before = OutlineRect();
    pointerCell = cell;
    const auto after = OutlineRect();
    if (before != after) {
        if (before) {
            update(*before);
        }
        if (after) {
            update(*after);
        }
    }
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const int x = qFloor(at.x());
    const int y = qFloor(at.y());
    if (x < 0 || y < 0 || x >= BoardPixels || y >= BoardPixels) {
        MoveOutline(std::nullopt);
    } else {
        MoveOutline(QPoint(x / CellSize, y / CellSize));
    }
}

void TPaintBox::leaveEvent(QEvent* event)
{
    MoveOutline(std::nullopt);
    QWidget::leaveEvent(event);
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    // Whole pixels, rounded down, so that a fraction of a pixel (a scaled
    // display) never moves a press onto the next cell.
    const QPointF at = event->position();
    emit MouseDown(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}
