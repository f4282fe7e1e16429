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
        EXPECT_EQ(TailColour(c.value, c.tailLength), c.expected)
            << "value " << c.value << ", tail " << c.tailLength;
    }
}

TEST(TailColourTest, DefinedForTheWholeValueRange)
{
    // Under the sanitizer build any overflow here stops the test; the
    // expected colour comes from 64-bit arithmetic reduced modulo 2^32.
    for (std::int32_t tail = 0; tail <= 100; ++tail) {
        for (std::int64_t value = INT_MIN; value <= INT_MAX; value += 9'999'991) {
            const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(value * 1792 & 0xFFFFFFFF));
            const std::int64_t x = wrapped / (tail == 0 ? 1 : tail);
            const Colour colour = TailColour(static_cast<std::int32_t>(value), tail);
            if (x < 256) {
                ASSERT_EQ(colour, (Colour{0, 0, static_cast<std::uint8_t>(x & 0xFF)})) << value << " " << tail;
            } else if (x >= 1536) {
                ASSERT_EQ(colour, (Colour{255, static_cast<std::uint8_t>((x - 1537) & 0xFF), 255})) << value;
            }
        }
    }
}

} // namespace
