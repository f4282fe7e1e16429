#include "AnimationFrames.h"

bool ValidAnimationOptions(const AnimationOptions& options) noexcept
{
    return options.Generations >= 1 &&
           options.Generations <= (options.ClosedLoop ? MaxLoopSearch : MaxAnimationGenerations) &&
           (options.Scale == 1 || options.Scale == 2 || options.Scale == 4) &&
           options.FrameMilliseconds >= MinFrameMilliseconds && options.FrameMilliseconds <= MaxFrameMilliseconds;
}

std::error_code PlanAnimation(const World& current, const World& next, std::int32_t tailLength,
                              const AnimationOptions& options, AnimationPlan& plan)
{
    if (!ValidAnimationOptions(options) || tailLength < 0 || tailLength > MaxTailLength) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    auto start = std::make_unique<WorldPair>();
    start->Current = current;
    start->Next = next;
    int frames = options.Generations + 1;
    if (options.ClosedLoop) {
        if (const std::error_code error = StartOfLoop(start->Current, start->Next, tailLength, options.Rule,
                                                      options.Generations, MaxAnimationGenerations + 1, frames)) {
            return error;
        }
    }
    plan.Start = std::move(start);
    plan.Frames = frames;
    return {};
}
