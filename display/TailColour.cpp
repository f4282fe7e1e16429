#include "TailColour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace {

constexpr std::uint8_t Byte(std::int64_t number) noexcept
{
    return static_cast<std::uint8_t>(number & 0xFF);
}

// Each ramp's colours at 33 even steps of its lightness, black to white,
// made by tools/tail_ramps.py; colours between two are mixed linearly.
using Anchors = std::array<Colour, 33>;

constexpr Anchors Cividis{
    Colour{0, 0, 0},       Colour{4, 10, 31},     Colour{0, 19, 50},     Colour{0, 25, 61},     Colour{0, 31, 74},
    Colour{0, 37, 87},     Colour{1, 43, 101},    Colour{19, 49, 110},   Colour{43, 56, 109},   Colour{59, 62, 107},
    Colour{73, 69, 106},   Colour{85, 77, 104},   Colour{96, 84, 102},   Colour{107, 92, 101},  Colour{117, 99, 98},
    Colour{127, 107, 96},  Colour{137, 115, 94},  Colour{146, 123, 91},  Colour{156, 132, 88},  Colour{165, 140, 85},
    Colour{175, 148, 81},  Colour{184, 157, 77},  Colour{194, 166, 73},  Colour{203, 174, 68},  Colour{212, 183, 62},
    Colour{221, 192, 54},  Colour{230, 201, 65},  Colour{238, 210, 85},  Colour{245, 219, 109}, Colour{251, 228, 137},
    Colour{255, 237, 175}, Colour{255, 246, 219}, Colour{255, 255, 255},
};

constexpr Anchors Greys{
    Colour{0, 0, 0},       Colour{11, 11, 11},    Colour{20, 20, 20},    Colour{26, 26, 26},    Colour{33, 33, 33},
    Colour{39, 39, 39},    Colour{46, 46, 46},    Colour{52, 52, 52},    Colour{59, 59, 59},    Colour{66, 66, 66},
    Colour{74, 74, 74},    Colour{81, 81, 81},    Colour{88, 88, 88},    Colour{96, 96, 96},    Colour{103, 103, 103},
    Colour{111, 111, 111}, Colour{119, 119, 119}, Colour{127, 127, 127}, Colour{135, 135, 135}, Colour{143, 143, 143},
    Colour{151, 151, 151}, Colour{159, 159, 159}, Colour{168, 168, 168}, Colour{176, 176, 176}, Colour{185, 185, 185},
    Colour{193, 193, 193}, Colour{202, 202, 202}, Colour{210, 210, 210}, Colour{219, 219, 219}, Colour{228, 228, 228},
    Colour{237, 237, 237}, Colour{246, 246, 246}, Colour{255, 255, 255},
};

constexpr Anchors Fire{
    Colour{0, 0, 0},       Colour{26, 6, 2},      Colour{39, 12, 3},     Colour{52, 14, 5},     Colour{65, 16, 6},
    Colour{77, 17, 7},     Colour{90, 20, 8},     Colour{103, 23, 9},    Colour{115, 27, 9},    Colour{127, 31, 8},
    Colour{138, 37, 8},    Colour{150, 43, 7},    Colour{160, 50, 7},    Colour{171, 57, 8},    Colour{181, 65, 9},
    Colour{191, 74, 12},   Colour{200, 82, 16},   Colour{209, 92, 21},   Colour{217, 101, 28},  Colour{225, 111, 36},
    Colour{232, 121, 44},  Colour{239, 131, 54},  Colour{246, 141, 65},  Colour{251, 152, 77},  Colour{255, 163, 94},
    Colour{255, 176, 115}, Colour{255, 188, 136}, Colour{255, 200, 157}, Colour{255, 211, 178}, Colour{255, 222, 197},
    Colour{255, 233, 217}, Colour{255, 244, 236}, Colour{255, 255, 255},
};

constexpr Anchors Ice{
    Colour{0, 0, 0},       Colour{3, 13, 21},     Colour{5, 21, 33},     Colour{1, 28, 45},     Colour{0, 35, 55},
    Colour{0, 42, 64},     Colour{0, 49, 73},     Colour{1, 56, 83},     Colour{1, 64, 92},     Colour{2, 71, 102},
    Colour{2, 79, 112},    Colour{0, 87, 122},    Colour{4, 95, 131},    Colour{2, 103, 142},   Colour{3, 111, 152},
    Colour{1, 119, 162},   Colour{4, 128, 172},   Colour{5, 136, 182},   Colour{28, 145, 190},  Colour{50, 153, 197},
    Colour{67, 161, 203},  Colour{83, 169, 209},  Colour{98, 177, 214},  Colour{113, 185, 219}, Colour{128, 193, 224},
    Colour{144, 201, 229}, Colour{159, 209, 233}, Colour{174, 217, 237}, Colour{190, 225, 241}, Colour{206, 233, 245},
    Colour{222, 240, 248}, Colour{238, 248, 252}, Colour{255, 255, 255},
};

constexpr const Anchors& AnchorsOf(TailRamp ramp) noexcept
{
    switch (ramp) {
    case TailRamp::Greys: return Greys;
    case TailRamp::Fire: return Fire;
    case TailRamp::Ice: return Ice;
    default: return Cividis;
    }
}

} // namespace

Colour TailColour(std::int32_t value, std::int32_t tailLength) noexcept
{
    const std::int64_t divisor = tailLength == 0 ? 1 : tailLength;
    // The 32-bit wrap of value * 1792, then a division that truncates toward
    // zero; widening keeps even INT32_MIN / -1 defined.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 1792U);
    const std::int64_t x = static_cast<std::int32_t>(product / divisor);

    if (x < 256) {
        return {0, 0, Byte(x)};
    }
    if (x < 512) {
        return {0, Byte(x - 256), 255};
    }
    if (x < 768) {
        return {0, 255, Byte(255 - (x - 512))};
    }
    if (x < 1024) {
        return {Byte(x - 768), 255, 0};
    }
    if (x < 1280) {
        return {255, Byte(255 - (x - 1024)), 0};
    }
    if (x < 1536) {
        return {255, 0, Byte(x - 1280)};
    }
    // 1537, not 1536: x = 1792 (value == tailLength) lands on white.
    return {255, Byte(x - 1537), 255};
}

Colour TailColour(std::int32_t value, std::int32_t tailLength, TailRamp ramp) noexcept
{
    if (ramp == TailRamp::Rainbow) {
        return TailColour(value, tailLength);
    }
    // Where the value stands between black (0) and white (the tail's end),
    // in steps of 1 / 1792 as the rainbow's.
    constexpr std::int64_t Whole = 1792, Step = Whole / 32;
    const std::int64_t divisor = tailLength <= 0 ? 1 : tailLength;
    const std::int64_t x = std::clamp<std::int64_t>(std::int64_t{value} * Whole / divisor, 0, Whole);
    const Anchors& anchors = AnchorsOf(ramp);
    const auto at = static_cast<std::size_t>(x / Step);
    if (at + 1 >= anchors.size()) {
        return anchors.back();
    }
    const std::int64_t part = x % Step;
    const auto mix = [&](std::uint8_t Colour::*channel) {
        return static_cast<std::uint8_t>((std::int64_t{anchors[at].*channel} * (Step - part) +
                                          std::int64_t{anchors[at + 1].*channel} * part + Step / 2) /
                                         Step);
    };
    return {mix(&Colour::Red), mix(&Colour::Green), mix(&Colour::Blue)};
}

std::optional<TailRamp> TailRampNamed(std::string_view name) noexcept
{
    for (const TailRampName& known : TailRampNames) {
        const std::string_view mine = known.Name;
        if (mine.size() == name.size() && std::equal(mine.begin(), mine.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            return known.Ramp;
        }
    }
    return std::nullopt;
}

const TailRampName& NameOf(TailRamp ramp) noexcept
{
    for (const TailRampName& known : TailRampNames) {
        if (known.Ramp == ramp) {
            return known;
        }
    }
    return TailRampNames[0];
}

TailRamp NextTailRamp(TailRamp ramp) noexcept
{
    const auto count = std::size(TailRampNames);
    for (std::size_t i = 0; i < count; ++i) {
        if (TailRampNames[i].Ramp == ramp) {
            return TailRampNames[(i + 1) % count].Ramp;
        }
    }
    return TailRamp::Rainbow;
}
