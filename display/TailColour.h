// The tail colour ramps: how a fading cell shows how long ago it died.
//
// The rainbow is the program's own and the default:
// x = value * 1792 / tailLength (tailLength 0 divides by 1) runs through seven
// bands of 256, from black through blue, cyan, green, yellow, red and magenta
// to white at x = 1792, where a cell that has just died sits. Each channel is
// the low byte of its band's formula, so values outside 0 .. tailLength (from
// files) wrap round the ramp instead of being clamped. The product wraps as
// 32-bit arithmetic does, without undefined behaviour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct Colour {
    std::uint8_t Red, Green, Blue;
    friend bool operator==(Colour, Colour) = default;
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

[[nodiscard]] Colour TailColour(std::int32_t value, std::int32_t tailLength) noexcept;

// Beside the rainbow, ramps that run from black (the oldest tail) to white
// (a cell just died) with the lightness (CIE L*) rising evenly, so that
// neighbouring ages differ to every eye: one in the manner of cividis (dark
// blue to yellow, read alike by the commonest colour-blind eyes), greys, and
// fire and ice. Values outside 0 .. tailLength are black below and white
// above.
enum class TailRamp : std::uint8_t { Rainbow, Cividis, Greys, Fire, Ice };

struct TailRampName {
    TailRamp Ramp;
    const char* Name;  // as typed: --colours NAME, colours=NAME
    const char* Title; // as shown in a menu
};

inline constexpr TailRampName TailRampNames[] = {
    {TailRamp::Rainbow, "rainbow", "Rainbow"},
    {TailRamp::Cividis, "cividis", "Cividis (for colour-blind eyes)"},
    {TailRamp::Greys, "greys", "Greys"},
    {TailRamp::Fire, "fire", "Fire"},
    {TailRamp::Ice, "ice", "Ice"},
};

[[nodiscard]] Colour TailColour(std::int32_t value, std::int32_t tailLength, TailRamp ramp) noexcept;

// The ramp named name (case aside), or nothing.
[[nodiscard]] std::optional<TailRamp> TailRampNamed(std::string_view name) noexcept;
[[nodiscard]] const TailRampName& NameOf(TailRamp ramp) noexcept;
// The ramp after ramp, round to the rainbow after the last.
[[nodiscard]] TailRamp NextTailRamp(TailRamp ramp) noexcept;
