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
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & picture.rect();
    if (area.isEmpty()) {
        return;
    }
    for (int py = area.top(); py <= area.bottom(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(py));
        const bool edgeRow = py == top || py == bottom - 1;
        for (int px = area.left(); px <= area.right(); ++px) {
            const bool outline = edgeRow || px == left || px == right - 1;
            line[px] = outline ? pen : brush;
        }
    }
    drawn |= area;
}

void TPaintBox::Present()
{
    if (!drawn.isEmpty()) {
        update(drawn);
        drawn = QRect();
    }
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area, picture, area);
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    // Whole pixels, rounded down, so that a fraction of a pixel (a scaled
    // display) never moves a press onto the next cell.
    const QPointF at = event->position();
    emit MouseDown(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}
