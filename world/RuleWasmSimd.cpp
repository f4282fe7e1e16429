// The rule in WebAssembly's 128-bit vectors (the web build, -msimd128), one
// board column at a time. The neighbours are counted in bytes, 16 cells to a
// vector: each column's live cells become a column of 0 / -1 bytes (the four
// compares of 16 cells narrowed twice), framed by its own last and first row
// so that the wrap-around is an unaligned load one byte earlier or later.
// The three-cell strips are summed from three such loads and kept for three
// columns in a ring, so that every cell is compared once for the count. Only
// the rule's verdict is widened, for the select on the cell values
// (NextValue and TallyLive, the plain loop's own, or NextOf below). Counting
// in 32-bit lanes, as this kernel first did, cost twice as long. For the same
// reason the select works on 16 cells' values narrowed to 16-bit lanes, half
// the operations, wherever they fit, which every value but a file's odd one
// does (the narrowing saturates, so one that does not shows as an end of the
// range, and its group takes 32-bit lanes). That and NextOf took rules with
// dying states from about twice Life's time to within 1.5 times, and Life
// itself a few per cent faster.
//
// WebAssembly has neither a per-lane shift nor a gather, which is what keeps
// the compiler from vectorising the lookups of the plain loop. In bytes they
// are byte shuffles (i8x16.swizzle): outer-totalistic rules look the block
// sum up in two 16-byte tables (one for dead cells, one for live), and other
// rules pick the byte of the 512 outcomes from four 16-byte tables and test
// its bit with a fifth.
#include "RuleKernels.h"
#include "RuleParams.h"

#if TINTWHEEL_WASM_SIMD

#include <wasm_simd128.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

using RuleKernels::Family;
using RuleKernels::MaskOf;
using RuleKernels::NextValue;
using RuleKernels::Params;
using RuleKernels::Take;
using RuleKernels::TallyLive;

static_assert(WorldSize % 4 == 0, "a column must be whole 32-bit vectors");
constexpr int FullGroups = WorldSize / 16; // 16 cells each
constexpr int LastVectors = WorldSize % 16 / 4;
constexpr int Groups = FullGroups + (LastVectors > 0 ? 1 : 0);

// A column's live cells as 0 / -1 bytes: byte y + 1 is row y, byte 0 the
// last row and byte WorldSize + 1 the first. The rest is 0, and long enough
// for the unaligned loads two bytes on from the last group.
constexpr int FlagBytes = 16 * Groups + 16;
using Flags = std::int8_t[FlagBytes];
// Per row, as bytes (rows beyond the column are never used).
using Rows = std::int8_t[16 * Groups + 16];

inline v128_t Load(const std::int8_t* bytes) noexcept
{
    return wasm_v128_load(bytes);
}

// Four 32-bit masks narrowed to 16 bytes, in order.
inline v128_t Narrow(v128_t a, v128_t b, v128_t c, v128_t d) noexcept
{
    return wasm_i8x16_narrow_i16x8(wasm_i16x8_narrow_i32x4(a, b), wasm_i16x8_narrow_i32x4(c, d));
}

void MakeFlags(const CellValue* column, v128_t live, Flags& flags) noexcept
{
    for (int g = 0; g < FullGroups; ++g) {
        const CellValue* cells = column + 16 * g;
        wasm_v128_store(flags + 1 + 16 * g, Narrow(wasm_i32x4_eq(wasm_v128_load(cells), live),
                                                   wasm_i32x4_eq(wasm_v128_load(cells + 4), live),
                                                   wasm_i32x4_eq(wasm_v128_load(cells + 8), live),
                                                   wasm_i32x4_eq(wasm_v128_load(cells + 12), live)));
    }
    if constexpr (LastVectors > 0) {
        v128_t last[4] = {wasm_i32x4_splat(0), wasm_i32x4_splat(0), wasm_i32x4_splat(0), wasm_i32x4_splat(0)};
        for (int k = 0; k < LastVectors; ++k) {
            last[k] = wasm_i32x4_eq(wasm_v128_load(column + 16 * FullGroups + 4 * k), live);
        }
        // Also clears the bytes after the first row's copy.
        wasm_v128_store(flags + 1 + 16 * FullGroups, Narrow(last[0], last[1], last[2], last[3]));
    }
    flags[0] = flags[WorldSize];
    flags[WorldSize + 1] = flags[1];
}

// Strip y (rows y - 1 .. y + 1) of a column: minus its live cells.
void SumStrips(const Flags& flags, Rows& strips) noexcept
{
    for (int g = 0; g < Groups; ++g) {
        const std::int8_t* at = flags + 16 * g;
        wasm_v128_store(strips + 16 * g, wasm_i8x16_add(wasm_i8x16_add(Load(at), Load(at + 1)), Load(at + 2)));
    }
}

// For the general rule, each row of three columns as a number 0..7: the
// left cell bit 0, the middle bit 1, the right bit 2. Row y of the block is
// code y + 1, so a cell's 9-bit index is (code y) + 8 (code y + 1) +
// 64 (code y + 2): its low three bits the row above, the rest the byte.
// Each code is kept twice in its byte, as bits 0..2 and as bits 3..5, so
// that the byte index takes one half of one code and the other half of the
// next, with no shift (WebAssembly has none for bytes).
void MakeCodes(const Flags& left, const Flags& middle, const Flags& right, Rows& codes) noexcept
{
    const v128_t one = wasm_i8x16_splat(1 | 8), two = wasm_i8x16_splat(2 | 16), four = wasm_i8x16_splat(4 | 32);
    for (int g = 0; g < Groups + 1; ++g) {
        wasm_v128_store(codes + 16 * g, wasm_v128_or(wasm_v128_or(wasm_v128_and(Load(left + 16 * g), one),
                                                                  wasm_v128_and(Load(middle + 16 * g), two)),
                                                     wasm_v128_and(Load(right + 16 * g), four)));
    }
}

// What the family's lookup needs, made once a generation.
struct Tables {
    v128_t dead, alive; // outer-totalistic: byte b is 0xFF where block sum b gives a live cell
    v128_t outcomes[4]; // general: the 512 outcomes as 64 bytes
    v128_t bits;        // general: byte i is 1 << i, for i < 8
};

Tables MakeTables(const Params& params) noexcept
{
    Tables tables{};
    alignas(16) std::uint8_t dead[16] = {}, alive[16] = {};
    for (int block = 0; block <= 9; ++block) {
        dead[block] = ((params.blockMask >> block) & 1U) != 0 ? 0xFF : 0;
        alive[block] = ((params.blockMask >> (16 + block)) & 1U) != 0 ? 0xFF : 0;
    }
    tables.dead = wasm_v128_load(dead);
    tables.alive = wasm_v128_load(alive);
    for (int q = 0; q < 4; ++q) {
        tables.outcomes[q] = wasm_v128_load(params.table->data() + 4 * q);
    }
    tables.bits = wasm_i8x16_make(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    return tables;
}

// Eight 16-bit lanes, for the select's operators (v128_t has 32-bit lanes).
using Short8 = std::int16_t __attribute__((vector_size(16)));

// The same 128 bits as another vector type.
template <typename To, typename From>
inline To As(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

// Byte lanes 4 part .. 4 part + 3 of a verdict of 0 / -1 bytes, as 32-bit
// lanes, or with Half the lanes 8 half .. 8 half + 7 as 16-bit ones. For
// the general rule's verdict (a bit test) LLVM sees through a widening by
// extends and builds the lanes one by one, three times as long as the whole
// lookup; a shuffle that repeats each byte it keeps.
template <int Part, Family F>
inline v128_t Widen(v128_t verdict) noexcept
{
    if constexpr (F == Family::General) {
        constexpr int b = 4 * Part;
        return wasm_i8x16_shuffle(verdict, verdict, b, b, b, b, b + 1, b + 1, b + 1, b + 1, b + 2, b + 2, b + 2, b + 2,
                                  b + 3, b + 3, b + 3, b + 3);
    } else {
        const v128_t half = Part < 2 ? wasm_i16x8_extend_low_i8x16(verdict) : wasm_i16x8_extend_high_i8x16(verdict);
        return Part % 2 == 0 ? wasm_i32x4_extend_low_i16x8(half) : wasm_i32x4_extend_high_i16x8(half);
    }
}

template <int Half, Family F>
inline Short8 WidenHalf(v128_t verdict) noexcept
{
    if constexpr (F == Family::General) {
        constexpr int b = 8 * Half;
        return As<Short8>(wasm_i8x16_shuffle(verdict, verdict, b, b, b + 1, b + 1, b + 2, b + 2, b + 3, b + 3, b + 4,
                                             b + 4, b + 5, b + 5, b + 6, b + 6, b + 7, b + 7));
    } else {
        return As<Short8>(Half == 0 ? wasm_i16x8_extend_low_i8x16(verdict) : wasm_i16x8_extend_high_i8x16(verdict));
    }
}

// A cell's next value, as NextValue and NextDyingValue give it, in 32-bit
// lanes (v128_t) or in 16-bit ones (Short8, twice as many cells to an
// operation), with the rule's values splatted in Lanes.
template <typename V>
struct Lanes {
    V zero, one, live, tail, dyingLow, belowDyingLow, afterOne;
};

template <typename V>
Lanes<V> MakeLanes(const Params& params) noexcept
{
    const auto splat = [](CellValue value) noexcept {
        if constexpr (std::is_same_v<V, Short8>) {
            return As<V>(wasm_i16x8_splat(static_cast<std::int16_t>(value)));
        } else {
            return wasm_i32x4_splat(value);
        }
    };
    return {splat(0),
            splat(1),
            splat(params.live),
            splat(params.tail),
            splat(params.dyingLow),
            splat(params.dyingLow - 1),
            splat(params.afterOne)};
}

// Covered: the tail holds every dying state (Params::dyingLow above 0), so no
// value is below 0 and a fading 1 goes to 0: the plain fade, with a birth
// kept to cells below the dying values (a live cell survives). Otherwise,
// with dying states, the values of NextDyingValue in fewer operations than
// the shared select, which the compiler does not find: counting down from
// above 0 and up from the dying values below 0 in one add; a fading 1, which
// that takes to 0, or-ed with afterOne; and a birth kept to cells at 0,
// below the dying values or live (a value above live keeps next's value
// whatever the verdict).
template <bool Dying, bool Covered, typename V>
[[gnu::always_inline]] inline V NextOf(V previous, const V& value, const MaskOf<V>& livesOn, const Lanes<V>& c) noexcept
{
    if constexpr (Dying && Covered) {
        NextValue(previous, value, livesOn & ((c.dyingLow > value) | (value == c.live)), c.live, c.tail);
        return previous;
    } else if constexpr (Dying) {
        const MaskOf<V> down = previous > c.zero;
        const MaskOf<V> up = (c.zero > previous) & (previous > c.belowDyingLow);
        V result = (previous + down - up) & (down | up);
        result |= (previous == c.one) & c.afterOne;
        const MaskOf<V> isLive = value == c.live;
        Take(result, isLive, c.tail);
        Take(result, livesOn & ((value == c.zero) | (c.dyingLow > value) | isLive), c.live);
        Take(result, value > c.live, previous);
        return result;
    } else {
        NextValue(previous, value, livesOn, c.live, c.tail);
        return previous;
    }
}

template <Family F, bool Dying = false, bool Covered = false>
int RunGeneration(const World& current, World& next, const Params& params) noexcept
{
    const v128_t minusThree = wasm_i8x16_splat(-3);
    const v128_t minusFour = wasm_i8x16_splat(-4);
    const v128_t sixteen = wasm_i8x16_splat(16);
    const v128_t lowCode = wasm_i8x16_splat(7), highCode = wasm_i8x16_splat(7 << 3);
    const Tables tables = MakeTables(params);
    const Lanes<v128_t> lanes = MakeLanes<v128_t>(params);
    const v128_t live = lanes.live, zero = lanes.zero;
    const Lanes<Short8> shortLanes = MakeLanes<Short8>(params);
    const v128_t shortTop = wasm_i16x8_splat(INT16_MAX), shortBottom = wasm_i16x8_splat(INT16_MIN);
    v128_t tally = zero;
    Short8 shortTally = shortLanes.zero;

    alignas(16) Flags flags[3] = {};
    alignas(16) Flags firstColumn = {};
    alignas(16) Rows strips[3] = {};
    alignas(16) Rows codes = {};
    MakeFlags(current[WorldSize - 1].data(), live, flags[0]);
    MakeFlags(current[0].data(), live, flags[1]);
    std::memcpy(firstColumn, flags[1], sizeof firstColumn);
    if constexpr (F != Family::General) {
        SumStrips(flags[0], strips[0]);
        SumStrips(flags[1], strips[1]);
    }
    int left = 0, middle = 1, right = 2;
    for (int x = 0; x < WorldSize; ++x) {
        if (x + 1 < WorldSize) {
            MakeFlags(current[x + 1].data(), live, flags[right]);
        } else {
            std::memcpy(flags[right], firstColumn, sizeof firstColumn);
        }
        if constexpr (F != Family::General) {
            SumStrips(flags[right], strips[right]);
        } else {
            MakeCodes(flags[left], flags[middle], flags[right], codes);
        }
        const CellValue* now = current[x].data();
        CellValue* then = next[x].data();
        // A group of 16 rows, Vectors of them on the board, known when
        // compiled so that the cells stay in registers.
        const auto group = [&]<int Vectors>(int g) noexcept {
            v128_t verdict;
            if constexpr (F == Family::General) {
                const v128_t byteIndex = wasm_v128_or(wasm_v128_and(Load(codes + 16 * g + 1), lowCode),
                                                      wasm_v128_and(Load(codes + 16 * g + 2), highCode));
                // Byte index - 16 q wraps to 240 and up below 16 q, and a
                // swizzle gives 0 for any index from 16: each byte is found
                // in exactly one of the four tables.
                const v128_t second = wasm_i8x16_sub(byteIndex, sixteen);
                const v128_t third = wasm_i8x16_sub(second, sixteen);
                const v128_t fourth = wasm_i8x16_sub(third, sixteen);
                const v128_t byte = wasm_v128_or(wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[0], byteIndex),
                                                              wasm_i8x16_swizzle(tables.outcomes[1], second)),
                                                 wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[2], third),
                                                              wasm_i8x16_swizzle(tables.outcomes[3], fourth)));
                const v128_t bit = wasm_i8x16_swizzle(tables.bits, wasm_v128_and(Load(codes + 16 * g), lowCode));
                verdict = wasm_i8x16_eq(wasm_v128_and(byte, bit), bit);
            } else {
                // Minus the live cells of the 3 x 3 block, the cell's own too.
                const v128_t block =
                    wasm_i8x16_add(wasm_i8x16_add(Load(strips[left] + 16 * g), Load(strips[middle] + 16 * g)),
                                   Load(strips[right] + 16 * g));
                const v128_t isLive = Load(flags[middle] + 16 * g + 1);
                if constexpr (F == Family::Conway) {
                    // A cell not live is born at 3; a live cell survives at 3 or 4.
                    verdict = wasm_v128_or(wasm_i8x16_eq(block, minusThree),
                                           wasm_v128_and(isLive, wasm_i8x16_eq(block, minusFour)));
                } else {
                    const v128_t sum = wasm_i8x16_neg(block);
                    verdict = wasm_v128_bitselect(wasm_i8x16_swizzle(tables.alive, sum),
                                                  wasm_i8x16_swizzle(tables.dead, sum), isLive);
                }
            }
            // Most of a settled board is dead and done fading: where no cell
            // lives on and every value is 0 in both worlds, next stays as it is.
            v128_t any = verdict;
            for (int k = 0; k < Vectors; ++k) {
                any = wasm_v128_or(
                    any, wasm_v128_or(wasm_v128_load(now + 16 * g + 4 * k), wasm_v128_load(then + 16 * g + 4 * k)));
            }
            if (!wasm_v128_any_true(any)) {
                return;
            }
            // Loaded again rather than kept from the test above: held over
            // the branch, the eight vectors crowd the registers V8 has and
            // it spills the select's constants.
            __asm__ volatile("" ::: "memory");
            v128_t values[4] = {}, cells[4] = {};
            for (int k = 0; k < Vectors; ++k) {
                values[k] = wasm_v128_load(now + 16 * g + 4 * k);
                cells[k] = wasm_v128_load(then + 16 * g + 4 * k);
            }
            if constexpr (Vectors == 4) {
                // In 16-bit lanes, unless a value is beyond them (only from a
                // file), which the saturating narrowing takes to an end.
                const v128_t value0 = wasm_i16x8_narrow_i32x4(values[0], values[1]);
                const v128_t value1 = wasm_i16x8_narrow_i32x4(values[2], values[3]);
                const v128_t cell0 = wasm_i16x8_narrow_i32x4(cells[0], cells[1]);
                const v128_t cell1 = wasm_i16x8_narrow_i32x4(cells[2], cells[3]);
                const v128_t highest = wasm_i16x8_max(wasm_i16x8_max(value0, value1), wasm_i16x8_max(cell0, cell1));
                const v128_t lowest = wasm_i16x8_min(wasm_i16x8_min(value0, value1), wasm_i16x8_min(cell0, cell1));
                if (!wasm_v128_any_true(
                        wasm_v128_or(wasm_i16x8_eq(highest, shortTop), wasm_i16x8_eq(lowest, shortBottom)))) {
                    const Short8 next0 = NextOf<Dying, Covered>(As<Short8>(cell0), As<Short8>(value0),
                                                                WidenHalf<0, F>(verdict), shortLanes);
                    const Short8 next1 = NextOf<Dying, Covered>(As<Short8>(cell1), As<Short8>(value1),
                                                                WidenHalf<1, F>(verdict), shortLanes);
                    TallyLive(shortTally, next0, shortLanes.live);
                    TallyLive(shortTally, next1, shortLanes.live);
                    const v128_t wide0 = As<v128_t>(next0), wide1 = As<v128_t>(next1);
                    wasm_v128_store(then + 16 * g, wasm_i32x4_extend_low_i16x8(wide0));
                    wasm_v128_store(then + 16 * g + 4, wasm_i32x4_extend_high_i16x8(wide0));
                    wasm_v128_store(then + 16 * g + 8, wasm_i32x4_extend_low_i16x8(wide1));
                    wasm_v128_store(then + 16 * g + 12, wasm_i32x4_extend_high_i16x8(wide1));
                    return;
                }
            }
            const v128_t livesOn[4] = {Widen<0, F>(verdict), Widen<1, F>(verdict), Widen<2, F>(verdict),
                                       Widen<3, F>(verdict)};
            for (int k = 0; k < Vectors; ++k) {
                cells[k] = NextOf<Dying, Covered>(cells[k], values[k], livesOn[k], lanes);
                wasm_v128_store(then + 16 * g + 4 * k, cells[k]);
                TallyLive(tally, cells[k], live);
            }
        };
        for (int g = 0; g < FullGroups; ++g) {
            group.template operator()<4>(g);
        }
        if constexpr (LastVectors > 0) {
            group.template operator()<LastVectors>(FullGroups);
        }
        const int used = left;
        left = middle;
        middle = right;
        right = used;
    }
    const v128_t shortTallies = As<v128_t>(shortTally);
    tally = wasm_i32x4_add(
        tally, wasm_i32x4_add(wasm_i32x4_extend_low_i16x8(shortTallies), wasm_i32x4_extend_high_i16x8(shortTallies)));
    return wasm_i32x4_extract_lane(tally, 0) + wasm_i32x4_extract_lane(tally, 1) + wasm_i32x4_extract_lane(tally, 2) +
           wasm_i32x4_extract_lane(tally, 3);
}

} // namespace

int RuleKernels::WasmSimdConway(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::Conway>(current, next, params);
}

int RuleKernels::WasmSimdTotalistic(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::Totalistic>(current, next, params);
}

int RuleKernels::WasmSimdGeneral(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::General>(current, next, params);
}

int RuleKernels::WasmSimdDyingTotalistic(const World& current, World& next, const Params& params) noexcept
{
    return params.dyingLow > 0 ? RunGeneration<Family::Totalistic, true, true>(current, next, params)
                               : RunGeneration<Family::Totalistic, true>(current, next, params);
}

int RuleKernels::WasmSimdDyingGeneral(const World& current, World& next, const Params& params) noexcept
{
    return params.dyingLow > 0 ? RunGeneration<Family::General, true, true>(current, next, params)
                               : RunGeneration<Family::General, true>(current, next, params);
}

#endif
