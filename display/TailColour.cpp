#include "TailColour.h"

namespace {

constexpr std::uint8_t Byte(std::int64_t number) noexcept
{
    return static_cast<std::uint8_t>(number & 0xFF);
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
