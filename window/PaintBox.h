// TPaintBox: the board on screen, a 500 x 500 picture in exact RGB colours.
//
// The painter draws into the picture through Canvas(): squares land in the
// picture's pixels at once, with no call per pixel. What was drawn reaches the
// screen at the next Present(), as one update per generation, not one per
// cell: the board is cut into 25 x 25 pixel tiles, a drawing marks the tiles
// it touches, and the update covers just those tiles, so a settled board
// with a few blinkers repaints a few tiles, not the whole board. The widget is
// opaque, so updating it never repaints the form beneath it, and a cell that
// nobody draws keeps its pixels.
//
// Calm mode, for eyes that flashing harms: the screen shows a copy of the
// picture taken at most three times a second whatever the speed (the
// picture itself stays up to date), and a new board fades in over
// FadeMilliseconds instead of switching at once.
#pragma once

#include "BoardPainter.h"
#include "PixelCanvas.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class TPaintBox final : public QWidget {
    Q_OBJECT

    static constexpr int TileSize = 25;
    static constexpr int Tiles = BoardPixels / TileSize;
    static constexpr int CellsPerTile = TileSize / CellSize;
    // Tiles hold whole cells and cover the board exactly, so marking a cell's
    // tile marks every pixel it drew.
    static_assert(TileSize % CellSize == 0 && BoardPixels % TileSize == 0);

    // Tiles drawn on since the last Present(), row by row.
    using TileFlags = std::array<std::array<bool, Tiles>, Tiles>;

public:
    // The painter's surface over the picture. Get a fresh one for every
    // painting: it holds the picture's pixels as they are when it is made.
    class Surface {
    public:
        void DrawCell(int x, int y, Colour colour) noexcept
        {
            pixels.DrawCell(x, y, colour);
            tiles[static_cast<std::size_t>(y / CellsPerTile)][static_cast<std::size_t>(x / CellsPerTile)] = true;
        }

        // Within the cell's square, so its tile is marked already.
        void MarkLive(int x, int y) noexcept { pixels.MarkLive(x, y); }

    private:
        friend class TPaintBox;
        Surface(RgbCanvas canvas, TileFlags& drawnTiles) noexcept : pixels(canvas), tiles(drawnTiles) {}

        RgbCanvas pixels;
        TileFlags& tiles;
    };

    explicit TPaintBox(QWidget* parent);

    [[nodiscard]] Surface Canvas();

    // Schedules one repaint of what was drawn since the last call.
    void Present();

    static constexpr int CalmMilliseconds = 334; // between two pictures: three a second at most
    static constexpr int FadeMilliseconds = 400;

    void SetCalm(bool on);
    [[nodiscard]] bool Calm() const noexcept { return calm; }
    // The next Present() brings a new board: in calm mode it fades in.
    void FadeNext() noexcept { fadeNext = calm; }
    // What the screen shows: the picture, or in calm mode its last copy.
    [[nodiscard]] const QImage& Shown() const noexcept { return calm ? onScreen : picture; }

    // Whether live cells carry a mark from the next painting on.
    void SetLiveMarks(bool on) noexcept { liveMarks = on; }
    [[nodiscard]] bool LiveMarks() const noexcept { return liveMarks; }

    // The outline of a pattern of the given size in cells that follows the
    // pointer over the board, its top-left corner on the cell under the
    // pointer, where a stamp would put it; drawn over the picture, never into
    // it. None with an empty size.
    void SetOutline(QSize cells);
    [[nodiscard]] QSize Outline() const noexcept { return outline; }
    // The outline's place on screen, in widget pixels, while it shows.
    [[nodiscard]] std::optional<QRect> OutlineRect() const;

    [[nodiscard]] const QImage& Picture() const noexcept { return picture; }
    [[nodiscard]] QImage& Picture() noexcept { return picture; }

signals:
    // A press of any mouse button, in pixels from the board's top-left corner.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MoveOutline(std::optional<QPoint> cell);
    // Calm mode: the picture to the screen now, faded in or at once.
    void ShowCalmly();

    QImage picture;
    bool calm = false;
    bool fadeNext = false;
    QImage onScreen;     // calm: what the screen shows
    QImage fadingFrom;   // calm: what it showed before a new board, while that fades in
    QElapsedTimer since; // calm: since the screen last changed (a fade's start included)
    QTimer catchUp;      // calm: shows the picture once its turn comes
    QTimer fadeFrames;   // calm: repaints while a fade runs
    QSize outline;
    std::optional<QPoint> pointerCell; // the cell under the pointer, while it is over the board
    TileFlags drawn{};
    bool liveMarks = false;
};
