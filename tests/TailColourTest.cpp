#include "BoardPainter.h"
#include "TailColour.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <ostream>

std::ostream& operator<<(std::ostream& out, Colour colour)
{
    return out << '(' << int{colour.Red} << ", " << int{colour.Green} << ", " << int{colour.Blue} << ')';
}

namespace {

struct RampCase {
    std::int32_t value, tailLength;
    Colour expected;
};

TEST(TailColourTest, WorkedValuesEdgesAndWrapAround)
{
    const RampCase cases[] = {
        // the ramp with the default tail
        {50, 50, {255, 255, 255}},
        {49, 50, {255, 219, 255}},
        {43, 50, {255, 4, 255}},
        {42, 50, {255, 0, 225}},
        {25, 50, {128, 255, 0}},
        {1, 50, {0, 0, 35}},
        // band edges and the white step at x = 1536
        {6, 7, {255, 255, 255}},
        {1, 100, {0, 0, 17}},
        {100, 100, {255, 255, 255}},
        // tail 0 divides by 1; values beyond the tail wrap round the ramp
        {3, 0, {255, 255, 255}},
        {51, 20, {255, 216, 255}},
        {-3, 50, {0, 0, 149}},
        // the product wraps as 32-bit arithmetic does
        {INT_MAX, 50, {0, 0, 221}},
        {INT_MAX, 100, {0, 0, 239}},
        {INT_MAX, 0, {0, 0, 0}},
        {INT_MIN, 50, {0, 0, 0}},
        {INT_MIN + 1, 7, {0, 0, 255}},
        {1198373, 50, {0, 0, 231}},
        {-1198373, 50, {255, 24, 255}},
    };
    for (const RampCase& c : cases) {
        EXPECT_EQ(TailColour(c.value, c.tailLength), c.expected) << "value " << c.value << ", tail " << c.tailLength;
    }
}

// The ramp's named colours where x = value * 1792 / tail lands on a band's
// start, and half-way points between them, worked from the bands: under
// tail 7 each value is one band (x = 256 value), under tail 14 half a band.
TEST(TailColourTest, TheNamedColoursSitOnTheBandEdges)
{
    constexpr Colour Blue{0, 0, 255}, Cyan{0, 255, 255}, Green{0, 255, 0}, Yellow{255, 255, 0}, Red{255, 0, 0},
        Magenta{255, 0, 255};
    const RampCase cases[] = {
        {0, 7, Black},
        {1, 7, Blue},
        {2, 7, Cyan},
        {3, 7, Green},
        {4, 7, Yellow},
        {5, 7, Red},
        {6, 7, White},
        {7, 7, White}, // x = 1536 is white, magenta just after it
        {1537, 1792, Magenta},
        {1664, 1792, {255, 127, 255}},
        {1, 14, {0, 0, 128}},
        {3, 14, {0, 128, 255}},
        {5, 14, {0, 255, 127}},
        {7, 14, {128, 255, 0}},
        {9, 14, {255, 127, 0}},
        {11, 14, {255, 0, 128}},
        {13, 14, {255, 127, 255}},
        {14, 14, White},
        // tail 100: x = 17.92 value, truncated
        {15, 100, {0, 12, 255}},
        {40, 100, {0, 255, 51}},
        {43, 100, {2, 255, 0}},
        {60, 100, {255, 204, 0}},
        {80, 100, {255, 0, 153}},
        {86, 100, {255, 4, 255}},
    };
    for (const RampCase& c : cases) {
        EXPECT_EQ(TailColour(c.value, c.tailLength), c.expected) << "value " << c.value << ", tail " << c.tailLength;
    }
}

// Over the whole value range, under the sanitizers any overflow stops the
// test; and every colour has a channel at 0 or 255, which the live-cell mark
// relies on to be told from any cell.
TEST(TailColourTest, EveryValueHasAColourWithAFullOrEmptyChannel)
{
    for (std::int32_t tail = 0; tail <= 100; ++tail) {
        for (std::int64_t value = INT_MIN; value <= INT_MAX; value += 9'999'991) {
            const Colour colour = TailColour(static_cast<std::int32_t>(value), tail);
            const auto extreme = [](std::uint8_t channel) { return channel == 0 || channel == 255; };
            ASSERT_TRUE(extreme(colour.Red) || extreme(colour.Green) || extreme(colour.Blue))
                << value << " " << tail << ": " << colour;
            ASSERT_NE(colour, LiveMarkColour) << value << " " << tail;
        }
    }
}

} // namespace

namespace {

// CIE L* of an sRGB colour (D65), as a person sees its lightness.
double Lightness(Colour colour)
{
    const auto linear = [](std::uint8_t byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y =
        0.2126729 * linear(colour.Red) + 0.7151522 * linear(colour.Green) + 0.0721750 * linear(colour.Blue);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// The other ramps at their ends, their middle and halfway between two of
// their steps (tail 64, value 1: a 56th of the way is half a step).
TEST(TailRampTest, EachRampsColours)
{
    struct Row {
        TailRamp Ramp;
        Colour Oldest, Middle, Mixed, Newest;
    };
    const Row rows[] = {
        {TailRamp::Cividis, {0, 0, 0}, {137, 115, 94}, {2, 5, 16}, {255, 255, 255}},
        {TailRamp::Greys, {0, 0, 0}, {119, 119, 119}, {6, 6, 6}, {255, 255, 255}},
        {TailRamp::Fire, {0, 0, 0}, {200, 82, 16}, {13, 3, 1}, {255, 255, 255}},
        {TailRamp::Ice, {0, 0, 0}, {4, 128, 172}, {2, 7, 11}, {255, 255, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(NameOf(row.Ramp).Name);
        EXPECT_EQ(TailColour(0, 32, row.Ramp), row.Oldest);
        EXPECT_EQ(TailColour(16, 32, row.Ramp), row.Middle);
        EXPECT_EQ(TailColour(1, 64, row.Ramp), row.Mixed);
        EXPECT_EQ(TailColour(32, 32, row.Ramp), row.Newest);
        // Outside the tail: black below, white above, not wrapped.
        EXPECT_EQ(TailColour(-7, 32, row.Ramp), Colour(Black));
        EXPECT_EQ(TailColour(INT32_MAX, 32, row.Ramp), Colour(White));
        // Through the painter: dead black, live white, the tail from the ramp.
        EXPECT_EQ(CellColours(50, 2, row.Ramp)(25), TailColour(25, 50, row.Ramp));
        EXPECT_EQ(CellColours(50, 2, row.Ramp)(LiveValueFor(50)), Colour(White));
    }
}

// No two ages fall together: from the oldest tail value to the newest, each
// step is lighter than the one before by a fixed amount, at every tail the
// slider gives; the steps of the default tail by more.
TEST(TailRampTest, EveryStepOfTheOtherRampsIsLighterThanTheLast)
{
    for (const TailRamp ramp : {TailRamp::Cividis, TailRamp::Greys, TailRamp::Fire, TailRamp::Ice}) {
        SCOPED_TRACE(NameOf(ramp).Name);
        for (std::int32_t tail = 1; tail <= 100; ++tail) {
            const double least = tail == 50 ? 1.5 : 0.4;
            for (std::int32_t value = 0; value < tail; ++value) {
                const double step =
                    Lightness(TailColour(value + 1, tail, ramp)) - Lightness(TailColour(value, tail, ramp));
                ASSERT_GE(step, least) << "tail " << tail << ", value " << value;
            }
        }
    }
}

// The rainbow is the default and stays itself; the names read back, in any
// case; the next ramp goes round all five.
TEST(TailRampTest, TheRainbowStaysAndTheNamesReadBack)
{
    for (const std::int32_t tail : {0, 1, 7, 50, 100}) {
        for (std::int32_t value = -3; value <= tail + 3; ++value) {
            ASSERT_EQ(TailColour(value, tail, TailRamp::Rainbow), TailColour(value, tail));
            ASSERT_EQ(CellColours(tail, 2)(value), CellColours(tail, 2, TailRamp::Rainbow)(value));
        }
    }
    EXPECT_EQ(TailRampNamed("CiViDiS"), TailRamp::Cividis);
    EXPECT_EQ(TailRampNamed("ice"), TailRamp::Ice);
    EXPECT_EQ(TailRampNamed("ic"), std::nullopt);
    EXPECT_EQ(TailRampNamed("rainbow "), std::nullopt);
    TailRamp ramp = TailRamp::Rainbow;
    for (const TailRampName& name : TailRampNames) {
        EXPECT_EQ(ramp, name.Ramp);
        EXPECT_EQ(TailRampNamed(name.Name), name.Ramp);
        ramp = NextTailRamp(ramp);
    }
    EXPECT_EQ(ramp, TailRamp::Rainbow);
}

// A Generations rule's dying cell past the tail looks like no age of the
// ramp it is shown on, and unlike the live mark.
TEST(TailRampTest, TheDyingColourIsOffEachRamp)
{
    for (const TailRampName& name : TailRampNames) {
        SCOPED_TRACE(name.Name);
        const Colour dying = DyingColourOf(name.Ramp);
        EXPECT_NE(dying, LiveMarkColour);
        for (std::int32_t value = 0; value <= 1792; ++value) {
            const Colour age = TailColour(value, 1792, name.Ramp);
            const int apart =
                std::abs(age.Red - dying.Red) + std::abs(age.Green - dying.Green) + std::abs(age.Blue - dying.Blue);
            ASSERT_GE(apart, 48) << "value " << value << " " << age;
        }
    }
}

} // namespace
