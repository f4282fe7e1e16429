// The tail colour ramp: how a fading cell shows how long ago it died.
//
// x = value * 1792 / tailLength (tailLength 0 divides by 1) runs through seven
// bands of 256, from black through blue, cyan, green, yellow, red and magenta
// to white at x = 1792, where a cell that has just died sits. Each channel is
// the low byte of its band's formula, so values outside 0 .. tailLength (from
// files) wrap round the ramp instead of being clamped. The product wraps as
// 32-bit arithmetic does, without undefined behaviour.
#pragma once

#include <cstdint>

struct Colour {
    std::uint8_t Red, Green, Blue;
    friend bool operator==(Colour, Colour) = default;
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

[[nodiscard]] Colour TailColour(std::int32_t value, std::int32_t tailLength) noexcept;
