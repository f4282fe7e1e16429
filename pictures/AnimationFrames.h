// The one frame driver behind every animated picture: what an animation
// shows, generation by generation, handed to an encoder (GIF, WebP) that
// only turns frames into bytes.
//
// The driver owns what every format shares: the options and their checks,
// the worlds of the first frame (the board as it stands, or the start of its
// loop), the generations, each painted by the board painter under the
// rule's own colours onto a canvas that tracks the box of cells whose
// picture changed, progress and cancelling. An encoder is given each frame
// as the canvas and that box: the whole board for the first frame, an empty
// box when a generation changed nothing on the picture.
#pragma once

#include "AnimationLoop.h"
#include "BoardPainter.h"
#include "LifeRule.h"
#include "Limits.h"
#include "World.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

inline constexpr int MaxAnimationGenerations = 10'000;
// Viewers show frames shorter than 20 ms slower than asked, so none is made.
inline constexpr int MinFrameMilliseconds = 20;
// GIF's longest delay, 65 535 hundredths of a second.
inline constexpr int MaxFrameMilliseconds = 655'350;

struct AnimationOptions {
    int Generations = 200;                // 1 .. MaxAnimationGenerations: the frames after the first
    int Scale = 1;                        // 1, 2 or 4 picture pixels per board pixel
    int FrameMilliseconds = 20;           // MinFrameMilliseconds .. MaxFrameMilliseconds per frame
    bool LoopForever = true;              // otherwise the animation plays once
    bool LiveMarks = false;               // live cells carry the window's mark
    LifeRule Rule{};                      // the rule the generations run: the board's
    TailRamp Colours = TailRamp::Rainbow; // the tail's colours: the window's
    // One whole period of the board's loop (AnimationLoop.h) in place of the
    // generations from the board as it is: Generations is then how far the
    // loop is looked for, 1 .. MaxLoopSearch, and the frames are the loop's.
    bool ClosedLoop = false;
};

// Out-of-range options are refused, not clamped: the window offers only valid ones.
[[nodiscard]] bool ValidAnimationOptions(const AnimationOptions& options) noexcept;

// Called after each frame is written with the frames done so far (1 for the
// first) and the total; returning false cancels the export.
using AnimationProgress = std::function<bool(int done, int total)>;

// Where an animation starts: the worlds of its first frame and how many
// frames it has.
struct AnimationPlan {
    std::unique_ptr<WorldPair> Start;
    int Frames = 0;
};

// The checks every format makes and the start of the frames: the board as
// given and options.Generations + 1 frames, or with options.ClosedLoop the
// first generation of its loop and one period of frames. invalid_argument
// for options ValidAnimationOptions refuses or a tail outside 0 ..
// MaxTailLength; LoopError::Unsettled or TooLong for a loop out of reach.
// Nothing is written, so a refusal leaves every file as it was.
[[nodiscard]] std::error_code PlanAnimation(const World& current, const World& next, std::int32_t tailLength,
                                            const AnimationOptions& options, AnimationPlan& plan);

// A box of board cells, right and bottom exclusive; empty when Right <= Left.
struct CellBox {
    int Left = WorldSize, Top = WorldSize, Right = 0, Bottom = 0;

    [[nodiscard]] bool Empty() const noexcept { return Right <= Left; }

    void Grow(int x, int y) noexcept
    {
        Left = std::min(Left, x);
        Top = std::min(Top, y);
        Right = std::max(Right, x + 1);
        Bottom = std::max(Bottom, y + 1);
    }
};

// The painter's surface for the frames: a picture of whatever pixel the
// encoder wants (ToPixel turns a colour into one: a palette index, a 32-bit
// ARGB word), and the box of cells whose picture changed since the last frame
// was taken. A cell remembers the pixel it shows and whether it carries the
// live mark, so a new value in the same colour is no change, a live cell that
// dies to white loses its mark and one born on a white cell gains it.
template <typename ToPixel>
class FrameCanvas {
public:
    using Pixel = decltype(std::declval<const ToPixel&>()(Colour{}));

    FrameCanvas(ToPixel toPixel, int scale, bool liveMarks)
        : pixelOf(std::move(toPixel)), side(CellSize * scale), pictureSide(BoardPixels * scale), marks(liveMarks),
          markPixel(pixelOf(LiveMarkColour)),
          pixels(static_cast<std::size_t>(pictureSide) * static_cast<std::size_t>(pictureSide)),
          cells(static_cast<std::size_t>(WorldSize) * WorldSize, Unpainted)
    {
    }

    void DrawCell(int x, int y, Colour colour) noexcept
    {
        const Pixel pixel = pixelOf(colour);
        const std::uint64_t shown = std::uint64_t{pixel} << 1;
        std::uint64_t& cell = State(x, y);
        if (cell == shown) {
            return;
        }
        cell = shown;
        Fill(x * side, y * side, side, pixel);
        changes.Grow(x, y);
    }

    void MarkLive(int x, int y) noexcept
    {
        std::uint64_t& cell = State(x, y);
        if (!marks || (cell & Marked) != 0) {
            return;
        }
        cell |= Marked;
        const int scale = side / CellSize;
        Fill(x * side + LiveMarkInset * scale, y * side + LiveMarkInset * scale, LiveMarkSide * scale, markPixel);
        changes.Grow(x, y);
    }

    [[nodiscard]] CellBox TakeChanges() noexcept { return std::exchange(changes, CellBox{}); }

    [[nodiscard]] const Pixel* Row(int py) const noexcept
    {
        return pixels.data() + static_cast<std::ptrdiff_t>(py) * pictureSide;
    }

    [[nodiscard]] int CellSide() const noexcept { return side; }
    [[nodiscard]] int PictureSide() const noexcept { return pictureSide; }

private:
    static constexpr std::uint64_t Marked = 1;
    // No pixel, marked or not: the first painting draws every cell.
    static constexpr std::uint64_t Unpainted = std::numeric_limits<std::uint64_t>::max();

    [[nodiscard]] std::uint64_t& State(int x, int y) noexcept
    {
        return cells[static_cast<std::size_t>(x * WorldSize + y)];
    }

    void Fill(int px, int py, int length, Pixel pixel) noexcept
    {
        Pixel* row = pixels.data() + static_cast<std::ptrdiff_t>(py) * pictureSide + px;
        for (int j = 0; j < length; ++j, row += pictureSide) {
            std::fill_n(row, length, pixel);
        }
    }

    ToPixel pixelOf;
    int side;
    int pictureSide;
    bool marks;
    Pixel markPixel;
    std::vector<Pixel> pixels;
    std::vector<std::uint64_t> cells;
    CellBox changes;
};

// Runs the plan's generations onto canvas and hands each frame to encode as
// encode(canvas, changed) -> std::error_code: the first with every cell in
// the box, each later one with the box of what its generation changed.
// Stops at the first error encode returns, or operation_canceled when
// progress cancels.
template <typename ToPixel, typename Encode>
[[nodiscard]] std::error_code DriveFrames(const AnimationPlan& plan, std::int32_t tailLength,
                                          const AnimationOptions& options, FrameCanvas<ToPixel>& canvas,
                                          Encode&& encode, const AnimationProgress& progress)
{
    const CellColours colours(tailLength, options.Rule.States(), options.Colours);
    const auto worlds = std::make_unique<WorldPair>(*plan.Start);
    PaintWorld(canvas, worlds->Current, colours);
    for (int frame = 1; frame <= plan.Frames; ++frame) {
        if (frame > 1) {
            worlds->Step(tailLength, options.Rule, [&](const World& before, const World& after) {
                PaintChanges(canvas, before, after, colours);
            });
        }
        if (const std::error_code error =
                encode(static_cast<const FrameCanvas<ToPixel>&>(canvas), canvas.TakeChanges())) {
            return error;
        }
        if (progress && !progress(frame, plan.Frames)) {
            return std::make_error_code(std::errc::operation_canceled);
        }
    }
    return {};
}
