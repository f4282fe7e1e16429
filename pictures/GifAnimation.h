// Animated GIF pictures of a world running on: the board as it stands and
// the generations that follow it.
//
// The frames come from the one frame driver (AnimationFrames.h): copies of
// the two worlds stepped by the board's own rule, each generation drawn by
// the board painter at 1, 2 or 4 picture pixels per board pixel, so a cell
// stays a sharp square, with the window's live-cell marks where asked; the
// worlds passed in are not changed. This is the GIF encoder behind it.
// All frames share one palette of the colours they show (AnimationPalette):
// a first run through the generations counts them, which costs little next
// to painting and compressing. The first frame is the whole picture; each
// later one holds only the rectangle of pixels that changed since the frame
// before and leaves the rest in place, and a frame in which nothing changed
// holds one unchanged pixel, so a settled board costs a few bytes per frame.
//
// Frames are encoded as they are made, so memory does not grow with the
// number of generations, and the file is written through AtomicFile: an
// export that fails or is cancelled leaves nothing behind and an existing
// file at the path untouched. Failure is the returned error_code.
#pragma once

#include "AnimationFrames.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

// The GIF delay of a frame in hundredths of a second, halves rounded up:
// 20 ms gives 2, 25 ms gives 3.
[[nodiscard]] constexpr int FrameDelayCentiseconds(int milliseconds) noexcept
{
    return (milliseconds + 5) / 10;
}

// A colour the frames of an animation show, and on how many cells, summed
// over the frames.
struct ShownColour {
    Colour Shade;
    std::uint64_t Cells = 0;
};

// The colours the frames of WriteAnimation(current, next, tailLength,
// options) show, each once, in no particular order: the colour of every
// value a cell holds in a frame, and LiveMarkColour on the live cells when
// options.LiveMarks. The generations run on copies, as WriteAnimation runs
// them. Options are taken as they are; WriteAnimation checks them.
[[nodiscard]] std::vector<ShownColour> ColoursShown(const World& current, const World& next, std::int32_t tailLength,
                                                    const AnimationOptions& options);

// The one palette of an animation, at most 256 colours: those shown, the
// most cells first (on a tie the lower 0xRRGGBB first). A colour beyond the
// 256th is drawn with the nearest palette colour.
class AnimationPalette {
public:
    explicit AnimationPalette(std::vector<ShownColour> shown);

    // Entry i is palette index i.
    [[nodiscard]] const std::vector<Colour>& Colours() const noexcept { return colours; }

    // The colour's own entry, or else the nearest by squared RGB distance,
    // the lowest index on a tie; 0 for an empty palette.
    [[nodiscard]] std::uint8_t IndexOf(Colour colour) const noexcept;

private:
    [[nodiscard]] std::uint8_t Nearest(Colour colour) const noexcept;

    std::vector<Colour> colours;
    // Every colour shown, by 0xRRGGBB, with its entry.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> entries;
};

// Writes the animation to path: the picture of current, then one frame per
// generation for options.Generations generations, each computed with
// ComputeNextGeneration(current, next, tailLength, options.Rule) and a commit (next copied
// into current), on copies. next holds the rule's own countdown values, as
// the board's NextWorld does. options.Generations + 1 frames in all, each
// shown for FrameDelayCentiseconds(options.FrameMilliseconds); looping
// forever (the NETSCAPE2.0 extension, count 0) where options.LoopForever;
// live cells marked as the window marks them where options.LiveMarks.
//
// With options.ClosedLoop, the frames are the generations First .. First +
// Period - 1 of the board's loop instead, with no seam when it plays round;
// a board with no loop within options.Generations is LoopError::Unsettled,
// one of more than MaxAnimationGenerations + 1 frames LoopError::TooLong,
// both found before any file is touched.
//
// Returns what PlanAnimation refuses, before touching any file;
// operation_canceled when progress cancels; the reason a write failed (a
// full disk, a file-size limit) as the system reports it; what AtomicFile's
// Open refuses; and otherwise giflib's own complaint in words.
[[nodiscard]] std::error_code WriteAnimation(const std::filesystem::path& path, const World& current, const World& next,
                                             std::int32_t tailLength, const AnimationOptions& options,
                                             const AnimationProgress& progress = {});
