// TPaintBox: the board on screen. It implements the painter's surface over a
// 500 x 500 picture in exact RGB colours and shows that picture.
//
// Drawing lands in the picture at once. What was drawn reaches the screen at
// the next Present(), as one update per generation, not one per cell: the
// board is cut into 25 x 25 pixel tiles, a drawing marks the tiles it touches,
// and the update covers just those tiles, so a settled board with a few
// blinkers repaints a few tiles, not the whole board. The widget is opaque,
// so updating it never repaints the form beneath it, and a cell that nobody
// draws keeps its pixels.
#pragma once

#include "BoardPainter.h"

#include <QImage>
#include <QWidget>

#include <array>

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
    static constexpr int TileSize = 25;
    static constexpr int Tiles = BoardPixels / TileSize;

    // Tiles drawn on since the last Present(), row by row.
    std::array<std::array<bool, Tiles>, Tiles> drawn{};
    bool anyDrawn = false;
};
