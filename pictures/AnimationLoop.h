// Animations that close: one whole period of a settled board, whose last
// frame leads into its first.
//
// On the torus every board ends in a cycle, and so do its tails: a fading
// cell's value follows from when it died, so once the live cells have
// cycled for a tail's length the whole board, every value, comes back too.
// The loop is found on the whole values, not the live cells, so that the
// first frame shown after the last is exactly the first again. It is found
// by Brent's cycle search on copies of the worlds: exact (whole worlds are
// compared), in constant memory, in about three times the generations the
// loop takes to close.
#pragma once

#include "LifeRule.h"
#include "World.h"

#include <cstdint>
#include <optional>
#include <system_error>
#include <type_traits>

// The furthest a loop is looked for: a few seconds of generations.
inline constexpr std::int32_t MaxLoopSearch = 1'000'000;

struct AnimationLoop {
    std::int32_t First = 0;  // the first generation whose whole board comes back
    std::int32_t Period = 0; // after how many generations, the smallest

    friend bool operator==(const AnimationLoop&, const AnimationLoop&) = default;
};

// The loop of the board (current, next) running under rule with the tail,
// as the animations run it (ComputeNextGeneration and a commit), or nullopt
// when it has not closed by generation within: First + Period > within.
[[nodiscard]] std::optional<AnimationLoop> FindAnimationLoop(const World& current, const World& next,
                                                             std::int32_t tailLength, const LifeRule& rule,
                                                             std::int32_t within);

enum class LoopError {
    Unsettled = 1, // no loop closes within the generations given
    TooLong,       // the loop has more frames than an animation may
};
[[nodiscard]] const std::error_category& LoopErrorCategory() noexcept;
[[nodiscard]] std::error_code make_error_code(LoopError error) noexcept;

template <>
struct std::is_error_code_enum<LoopError> : std::true_type {
};

// Moves (current, next) on to the first generation of the board's loop
// within the given generations and gives its period in frames: at most
// maxFrames, else LoopError::TooLong; LoopError::Unsettled when there is no
// loop in reach. The worlds stay as they were on an error.
[[nodiscard]] std::error_code StartOfLoop(World& current, World& next, std::int32_t tailLength, const LifeRule& rule,
                                          std::int32_t within, int maxFrames, int& frames);
