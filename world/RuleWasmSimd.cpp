// The rule in WebAssembly's 128-bit vectors (the web build, -msimd128), one
// board column at a time: a column of 100 cells is exactly 25 vectors of 4,
// so its wrap-around is the ring of its own vectors. The live cells of a
// column become 0 / -1 lanes, the three-cell strips come from shuffling
// neighbouring vectors, and three columns of strips are kept in a ring, so
// every cell is read once for the count and once for the rule. The next
// value and the tally of live cells are NextValue and TallyLive, the plain
// loop's own.
//
// WebAssembly has neither a per-lane shift nor a gather, which is what keeps
// the compiler from vectorising the lookups of the plain loop. Here they are
// byte shuffles (i8x16.swizzle) within each 32-bit lane, every byte of the
// lane holding the same index: outer-totalistic rules look the block sum up
// in two 16-byte tables (one for dead cells, one for live), and other rules
// pick the byte of the 512 outcomes from four 16-byte tables and test its
// bit with a fifth.
#include "RuleKernels.h"
#include "RuleParams.h"

#if TINTWHEEL_WASM_SIMD

#include <wasm_simd128.h>

#include <cstdint>

namespace {

using RuleKernels::Family;
using RuleKernels::NextValue;
using RuleKernels::Params;
using RuleKernels::TallyLive;

constexpr int Vectors = WorldSize / 4;
static_assert(WorldSize == 4 * Vectors, "a column must be whole vectors");
using ColumnStrips = v128_t[Vectors];

// Copies a lane's low byte into all four of its bytes.
inline v128_t SpreadByte(v128_t lanes) noexcept
{
    return wasm_i32x4_mul(lanes, wasm_i32x4_splat(0x01010101));
}

// The strip y - 1 .. y + 1 of every cell of a column: its live cells counted,
// or for the general rule weighed as bits 0, 3 and 6.
template <Family F>
void SumStrips(const CellValue* column, v128_t live, ColumnStrips& strips) noexcept
{
    const v128_t aboveWeight = wasm_i32x4_splat(1);
    const v128_t atWeight = wasm_i32x4_splat(F == Family::General ? 8 : 1);
    const v128_t belowWeight = wasm_i32x4_splat(F == Family::General ? 64 : 1);
    v128_t isLive[Vectors];
    for (int k = 0; k < Vectors; ++k) {
        isLive[k] = wasm_i32x4_eq(wasm_v128_load(column + 4 * k), live);
    }
    for (int k = 0; k < Vectors; ++k) {
        const v128_t before = isLive[k == 0 ? Vectors - 1 : k - 1];
        const v128_t after = isLive[k == Vectors - 1 ? 0 : k + 1];
        const v128_t above = wasm_i32x4_shuffle(before, isLive[k], 3, 4, 5, 6);
        const v128_t below = wasm_i32x4_shuffle(isLive[k], after, 1, 2, 3, 4);
        strips[k] = wasm_i32x4_add(wasm_i32x4_add(wasm_v128_and(above, aboveWeight), wasm_v128_and(isLive[k], atWeight)),
                                   wasm_v128_and(below, belowWeight));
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

template <Family F>
int RunGeneration(const World& current, World& next, const Params& params) noexcept
{
    const v128_t live = wasm_i32x4_splat(params.live);
    const v128_t tail = wasm_i32x4_splat(params.tail);
    const v128_t three = wasm_i32x4_splat(3);
    const v128_t four = wasm_i32x4_splat(4);
    const v128_t low3 = wasm_i32x4_splat(7);
    const v128_t sixteen = wasm_i8x16_splat(16);
    const Tables tables = MakeTables(params);
    v128_t tally = wasm_i32x4_splat(0);

    ColumnStrips ring[3];
    ColumnStrips firstColumn;
    SumStrips<F>(current[WorldSize - 1].data(), live, ring[0]);
    SumStrips<F>(current[0].data(), live, ring[1]);
    for (int k = 0; k < Vectors; ++k) {
        firstColumn[k] = ring[1][k];
    }
    int left = 0, middle = 1, right = 2;
    for (int x = 0; x < WorldSize; ++x) {
        if (x + 1 < WorldSize) {
            SumStrips<F>(current[x + 1].data(), live, ring[right]);
        } else {
            for (int k = 0; k < Vectors; ++k) {
                ring[right][k] = firstColumn[k];
            }
        }
        const CellValue* now = current[x].data();
        CellValue* then = next[x].data();
        for (int k = 0; k < Vectors; ++k) {
            const v128_t value = wasm_v128_load(now + 4 * k);
            const v128_t isLive = wasm_i32x4_eq(value, live);
            v128_t livesOn;
            if constexpr (F == Family::Conway) {
                // The 3 x 3 block counts the cell itself: a cell not live is
                // born at 3; a live cell survives at 3 or 4.
                const v128_t block = wasm_i32x4_add(wasm_i32x4_add(ring[left][k], ring[middle][k]), ring[right][k]);
                livesOn = wasm_v128_or(wasm_i32x4_eq(block, three), wasm_v128_and(isLive, wasm_i32x4_eq(block, four)));
            } else if constexpr (F == Family::Totalistic) {
                const v128_t block =
                    SpreadByte(wasm_i32x4_add(wasm_i32x4_add(ring[left][k], ring[middle][k]), ring[right][k]));
                livesOn = wasm_v128_bitselect(wasm_i8x16_swizzle(tables.alive, block),
                                              wasm_i8x16_swizzle(tables.dead, block), isLive);
            } else {
                const v128_t index = wasm_i32x4_add(
                    wasm_i32x4_add(ring[left][k], wasm_i32x4_shl(ring[middle][k], 1)), wasm_i32x4_shl(ring[right][k], 2));
                // Byte index - 16 q wraps to 240 and up below 16 q, and a
                // swizzle gives 0 for any index from 16: each byte is found
                // in exactly one of the four tables.
                const v128_t byteIndex = SpreadByte(wasm_u32x4_shr(index, 3));
                const v128_t second = wasm_i8x16_sub(byteIndex, sixteen);
                const v128_t third = wasm_i8x16_sub(second, sixteen);
                const v128_t fourth = wasm_i8x16_sub(third, sixteen);
                const v128_t byte = wasm_v128_or(
                    wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[0], byteIndex),
                                 wasm_i8x16_swizzle(tables.outcomes[1], second)),
                    wasm_v128_or(wasm_i8x16_swizzle(tables.outcomes[2], third),
                                 wasm_i8x16_swizzle(tables.outcomes[3], fourth)));
                const v128_t bit = wasm_i8x16_swizzle(tables.bits, SpreadByte(wasm_v128_and(index, low3)));
                livesOn = wasm_i32x4_ne(wasm_v128_and(byte, bit), wasm_i32x4_splat(0));
            }
            v128_t cell = wasm_v128_load(then + 4 * k);
            NextValue(cell, value, livesOn, live, tail);
            wasm_v128_store(then + 4 * k, cell);
            TallyLive(tally, cell, live);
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

#endif
