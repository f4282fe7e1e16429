#include "BoardPainter.h"
#include "TailColour.h"

#include <gtest/gtest.h>

#include <climits>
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
