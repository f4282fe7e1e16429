// The rule in WebAssembly's 128-bit vectors (the web build, -msimd128), one
// board column at a time. The neighbours are counted in bytes, 16 cells to a
// vector: each column's live cells become a column of 0 / -1 bytes (the four
// compares of 16 cells narrowed twice), framed by its own last and first row
// so that the wrap-around is an unaligned load one byte earlier or later.
// The three-cell strips are summed from three such loads and kept for three
// columns in a ring, so that every cell is compared once for the count. Only
// the rule's verdict is widened back to 32-bit lanes, for the select on the
// cell values: NextValue and TallyLive, the plain loop's own. Counting in
// 32-bit lanes, as this kernel first did, cost twice as long.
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

namespace {

using RuleKernels::Family;
using RuleKernels::NextDyingValue;
using RuleKernels::NextValue;
using RuleKernels::Params;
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
        wasm_v128_store(flags + 1 + 16 * g,
                        Narrow(wasm_i32x4_eq(wasm_v128_load(cells), live), wasm_i32x4_eq(wasm_v128_load(cells + 4), live),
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
void MakeCodes(const Flags& left, const Flags& middle, const Flags& right, Rows& codes) noexcept
{
    const v128_t one = wasm_i8x16_splat(1), two = wasm_i8x16_splat(2), four = wasm_i8x16_splat(4);
    for (int g = 0; g < Groups + 1; ++g) {
        wasm_v128_store(codes + 16 * g,
                        wasm_v128_or(wasm_v128_or(wasm_v128_and(Load(left + 16 * g), one),
                                                  wasm_v128_and(Load(middle + 16 * g), two)),
                                     wasm_v128_and(Load(right + 16 * g), four)));
    }
}

// What the family's lookup needs, made once a generation.
struct Tables {
    v128_t dead, alive;  // outer-totalistic: byte b is 0xFF where block sum b gives a live cell
    v128_t outcomes[4];  // general: the 512 outcomes as 64 bytes
    v128_t bits;         // general: byte i is 1 << i, for i < 8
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

// Covered: the tail holds every dying state (Params::dyingLow above 0), so no
// value is below 0 and a fading 1 goes to 0: the plain fade, with births
// kept off the dying values by one unsigned compare.
template <Family F, bool Dying = false, bool Covered = false>
int RunGeneration(const World& current, World& next, const Params& params) noexcept
{
    const v128_t live = wasm_i32x4_splat(params.live);
    const v128_t tail = wasm_i32x4_splat(params.tail);
    const v128_t dyingLow = wasm_i32x4_splat(params.dyingLow);
    const v128_t afterOne = wasm_i32x4_splat(params.afterOne);
    const v128_t ones = wasm_i32x4_splat(1);
    const v128_t dyingSpan = wasm_i32x4_splat(params.live - params.dyingLow);
    const v128_t minusThree = wasm_i8x16_splat(-3);
    const v128_t minusFour = wasm_i8x16_splat(-4);
    const v128_t sixteen = wasm_i8x16_splat(16);
    const v128_t zero = wasm_i32x4_splat(0);
    const Tables tables = MakeTables(params);
    v128_t tally = zero;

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
                const v128_t byteIndex =
                    wasm_v128_or(Load(codes + 16 * g + 1), wasm_i8x16_shl(Load(codes + 16 * g + 2), 3));
                // Byte index - 16 q wraps to 240 and up below 16 q, and a
                // swizzle gives 0 for any index from 16: each byte is found
                // in exactly one of the four tables.
                const v128_t second = wasm_i8x16_sub(byteIndex, sixteen);
                const v128_t third = wasm_i8x16_sub(second, sixteen);
                const v128_t fourth = wasm_i8x16_sub(third, sixteen);
                const v128_t byte = wasm_v128_or(
                    wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[0], byteIndex),
                                 wasm_i8x16_swizzle(tables.outcomes[1], second)),
                    wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[2], third),
                                 wasm_i8x16_swizzle(tables.outcomes[3], fourth)));
                const v128_t bit = wasm_i8x16_swizzle(tables.bits, Load(codes + 16 * g));
                verdict = wasm_i8x16_ne(wasm_v128_and(byte, bit), zero);
            } else {
                // Minus the live cells of the 3 x 3 block, the cell's own too.
                const v128_t block = wasm_i8x16_add(
                    wasm_i8x16_add(Load(strips[left] + 16 * g), Load(strips[middle] + 16 * g)), Load(strips[right] + 16 * g));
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
            v128_t values[4] = {}, cells[4] = {};
            v128_t any = verdict;
            for (int k = 0; k < Vectors; ++k) {
                values[k] = wasm_v128_load(now + 16 * g + 4 * k);
                cells[k] = wasm_v128_load(then + 16 * g + 4 * k);
                any = wasm_v128_or(any, wasm_v128_or(values[k], cells[k]));
            }
            if (!wasm_v128_any_true(any)) {
                return;
            }
            const v128_t low = wasm_i16x8_extend_low_i8x16(verdict);
            const v128_t high = wasm_i16x8_extend_high_i8x16(verdict);
            const v128_t livesOn[4] = {wasm_i32x4_extend_low_i16x8(low), wasm_i32x4_extend_high_i16x8(low),
                                       wasm_i32x4_extend_low_i16x8(high), wasm_i32x4_extend_high_i16x8(high)};
            for (int k = 0; k < Vectors; ++k) {
                if constexpr (Dying && Covered) {
                    const v128_t dying = wasm_u32x4_lt(wasm_i32x4_sub(values[k], dyingLow), dyingSpan);
                    NextValue(cells[k], values[k], wasm_v128_andnot(livesOn[k], dying), live, tail);
                } else if constexpr (Dying) {
                    NextDyingValue(cells[k], values[k], livesOn[k], live, tail, dyingLow, afterOne, ones);
                } else {
                    NextValue(cells[k], values[k], livesOn[k], live, tail);
                }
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
