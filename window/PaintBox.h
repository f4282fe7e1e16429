// TPaintBox: the board on screen. It implements the painter's surface over a
// 500 x 500 picture in exact RGB colours and shows that picture.
//
// Drawing lands in the picture at once. What was drawn reaches the screen at
// the next Present(), as one update of the bounding rectangle of everything
// drawn since the last one: a step that changes 2 000 cells costs one update,
// not 2 000. The widget is opaque, so updating it never repaints the form
// beneath it, and a cell that nobody draws keeps its pixels.
#pragma once

#include "BoardPainter.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class TPaintBox final : public QWidget, public PaintSurface {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent);

    void SetPenColour(Colour colour) override;
    void SetBrushColour(Colour colour) override;
    void DrawRectangle(int left, int top, int right, int bottom) override;

    // Schedules one repaint of what was drawn since the last call.
    void Present();

    [[nodiscard]] const QImage& Picture() const noexcept { return picture; }
    [[nodiscard]] QImage& Picture() noexcept { return picture; }

signals:
    // A press of any mouse button, in pixels from the board's top-left corner.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture;
    QRgb pen = 0;
    QRgb brush = 0;
    QRect drawn;
};
