#include "BoardPainter.h"

#include <algorithm>

Colour CellColour(CellValue value, std::int32_t tailLength, TailRamp ramp) noexcept
{
    if (value == 0) {
        return Black;
    }
    if (value == LiveValueFor(tailLength)) {
        return White;
    }
    return TailColour(value, tailLength, ramp);
}

Colour DyingColourOf(TailRamp ramp) noexcept
{
    switch (ramp) {
    case TailRamp::Greys: return {176, 48, 48};
    case TailRamp::Cividis: return {176, 48, 144};
    default: return DyingColour;
    }
}

CellColours::CellColours(std::int32_t tailLength, int states, TailRamp colours) noexcept
    : tail(tailLength), ramp(colours), dying(DyingColourOf(colours))
{
    if (tailLength >= 0 && tailLength < (1 << 30)) {
        dyingLow = std::min(DyingValuesFor(tailLength, states - 2).low, 0);
    }
    // Tail lengths outside the slider's range get no table; their colours
    // are worked out cell by cell.
    if (tailLength < 0 || LiveValueFor(tailLength) >= static_cast<CellValue>(table.size())) {
        return;
    }
    last = LiveValueFor(tailLength);
    for (CellValue value = 0; value <= last; ++value) {
        table[static_cast<std::size_t>(value)] = CellColour(value, tailLength, colours);
    }
}
