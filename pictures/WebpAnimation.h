// Animated WebP pictures of a world running on: the frames of the one frame
// driver (AnimationFrames.h), as the GIF's, written lossless through
// libwebp's encoder and muxer.
//
// Every frame is the board painter's own picture of its generation, pixel
// for pixel what the PNG export writes, since lossless WebP keeps 32-bit
// pixels as they are. As in the GIF, a frame after the first holds only the
// rectangle of cells whose colour changed, left in place under the next; a
// frame that changes nothing lengthens the one before instead, so a settled
// stretch costs almost nothing. (libwebp's own animation encoder would find
// the rectangles too, but encodes each frame several ways to keep the
// smallest, four times the work for a few per cent.) Frames are encoded on
// as many worker threads as there are cores while the painter goes on, and
// go into the file in order. The whole file is assembled in
// memory (a few megabytes for thousands of frames) and written through
// AtomicFile, so a failed or cancelled export leaves nothing behind and an
// existing file untouched.
#pragma once

#include "AnimationFrames.h"

#include <climits>
#include <filesystem>
#include <system_error>

// WebP counts time in whole milliseconds in an int: an animation lasts at
// most INT_MAX ms, about 24 days.
// A loop's frames are at most MaxAnimationGenerations + 1 whatever its search.
[[nodiscard]] constexpr bool WebpDurationFits(const AnimationOptions& options) noexcept
{
    const long long frames = options.ClosedLoop ? MaxAnimationGenerations + 1LL : options.Generations + 1LL;
    return frames * options.FrameMilliseconds <= INT_MAX;
}

// As WriteAnimation (GifAnimation.h), with the same options, loops, refusals
// and progress, into a WebP file: options.Generations + 1 generations (or the
// loop's) shown for
// options.FrameMilliseconds each, playing forever where options.LoopForever,
// else once. A duration beyond WebpDurationFits is invalid_argument too;
// libwebp's own failures come back in its words ("WebP encoder: ...").
[[nodiscard]] std::error_code WriteWebpAnimation(const std::filesystem::path& path, const World& current,
                                                 const World& next, std::int32_t tailLength,
                                                 const AnimationOptions& options,
                                                 const AnimationProgress& progress = {});
