/*
 * Finds where a board starts to repeat and moves it there, so that one period can be played
 * without a seam. StartOfLoop gets the first recurring generation and the period from
 * FindAnimationLoop, which works on heap copies, and steps the caller's worlds only once both
 * limits are met. Refusals travel as LoopError values, turned into an error_code by the category
 * here.
 */
#include "AnimationLoop.h"

#include <memory>
#include <string>

namespace {

class LoopErrors final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "animation loop"; }
    [[nodiscard]] std::string message(int code) const override
    {
        switch (static_cast<LoopError>(code)) {
        case LoopError::Unsettled: return "The board does not settle, tails and all, within the generations given";
        case LoopError::TooLong: return "The board's loop is longer than an animation may be";
        }
        return "Unknown loop error " + std::to_string(code);
    }
};

} // namespace

const std::error_category& LoopErrorCategory() noexcept
{
    // One shared instance, because error categories compare by address.
    static const LoopErrors category;
    return category;
}

std::error_code make_error_code(LoopError error) noexcept
{
    return {static_cast<int>(error), LoopErrorCategory()};
}

std::optional<AnimationLoop> FindAnimationLoop(const World& current, const World& next, std::int32_t tailLength,
                                               const LifeRule& rule, std::int32_t within)
{
    // The shortest loop, a still board, has First 0 and Period 1, so it needs within to be at
    // least 1.
    if (within < 1) {
        return std::nullopt;
    }
    // Brent: the tortoise waits at generations 2^k - 1 while the hare runs
    // up to 2^k generations past it; the period is the first return. A loop
    // that closes by within (First + Period <= within) is met by the time
    // the hare reaches 3 * within + 2.
    const auto tortoise = std::make_unique<WorldPair>(WorldPair{current, next});
    const auto hare = std::make_unique<WorldPair>(*tortoise);
    hare->Step(tailLength, rule);
    const std::int64_t furthest = 3 * std::int64_t{within} + 3;
    std::int64_t hareAt = 1;
    std::int64_t power = 1;
    std::int64_t period = 1;
    while (!(*tortoise == *hare)) {
        if (hareAt >= furthest) {
            return std::nullopt;
        }
        // With First 2 and Period 3 the tortoise moves to 1, then to 3, and the hare matches it at
        // 6, when period is 3.
        if (power == period) {
            *tortoise = *hare;
            power *= 2;
            period = 0;
        }
        hare->Step(tailLength, rule);
        ++hareAt;
        ++period;
    }
    // The first generation that comes back: two runners a period apart
    // meet there first.
    *tortoise = WorldPair{current, next};
    *hare = *tortoise;
    for (std::int64_t k = 0; k < period; ++k) {
        hare->Step(tailLength, rule);
    }
    std::int64_t first = 0;
    // In the same example 0 meets 3, 1 meets 4, and 2 matches 5, so first is 2.
    while (!(*tortoise == *hare)) {
        tortoise->Step(tailLength, rule);
        hare->Step(tailLength, rule);
        ++first;
    }
    // The hare runs past within, so a loop found may still close too late: 2 + 3 passes for 5 but
    // not for 4.
    if (first + period > within) {
        return std::nullopt;
    }
    return AnimationLoop{static_cast<std::int32_t>(first), static_cast<std::int32_t>(period)};
}

std::error_code StartOfLoop(World& current, World& next, std::int32_t tailLength, const LifeRule& rule,
                            std::int32_t within, int maxFrames, int& frames)
{
    const std::optional<AnimationLoop> loop = FindAnimationLoop(current, next, tailLength, rule, within);
    if (!loop) {
        return LoopError::Unsettled;
    }
    if (loop->Period > maxFrames) {
        return LoopError::TooLong;
    }
    for (std::int32_t generation = 0; generation < loop->First; ++generation) {
        StepWorlds(current, next, tailLength, rule);
    }
    frames = loop->Period;
    return {};
}
