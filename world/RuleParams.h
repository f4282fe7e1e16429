// What every kernel of the rule needs besides the two worlds
// (RuleKernels.cpp, RuleAvx512.cpp, RuleWasmSimd.cpp): the cell values, the
// rule in the form its family's kernel reads, and the one select that turns
// a cell's old values and the rule's verdict into its next value.
#pragma once

#include "LifeRule.h"
#include "World.h"

#include <type_traits>

// 1 where the x86 kernels (AVX2, AVX-512) are built: GCC or Clang on x86-64,
// which have the target attributes and __builtin_cpu_supports they use.
#if defined(__x86_64__) && defined(__GNUC__)
#define TINTWHEEL_X86_TARGETS 1
#else
#define TINTWHEEL_X86_TARGETS 0
#endif

// 1 where WebAssembly's 128-bit vectors are on (-msimd128, the web build).
#if defined(__wasm_simd128__)
#define TINTWHEEL_WASM_SIMD 1
#else
#define TINTWHEEL_WASM_SIMD 0
#endif

namespace RuleKernels {

// Conway's rule compares the block sum with 3 and 4; other outer-totalistic
// rules look the block sum up in LifeRule::BlockMask; the rest look the whole
// 3 x 3 block up in the 512 outcomes.
enum class Family { Conway, Totalistic, General };

// tail is the value a live cell takes when it stops being live. For a rule
// with dying states, the cells from dyingLow up to below live (0 aside) are
// dying: they neither count nor can be born; a fading 1 becomes afterOne,
// and a dying cell below 0 counts up to 0 (see DyingValuesFor in World.h).
struct Params {
    CellValue live, tail;
    std::uint32_t blockMask;
    const LifeRule::Table* table;
    CellValue dyingLow = 0, afterOne = 0;
};

// Each returns the number of cells of next equal to params.live afterwards.
int Avx512Conway(const World& current, World& next, const Params& params) noexcept;
int Avx512Totalistic(const World& current, World& next, const Params& params) noexcept;
int Avx512General(const World& current, World& next, const Params& params) noexcept;
int WasmSimdConway(const World& current, World& next, const Params& params) noexcept;
int WasmSimdTotalistic(const World& current, World& next, const Params& params) noexcept;
int WasmSimdGeneral(const World& current, World& next, const Params& params) noexcept;
// The same for rules with dying states.
int Avx512DyingTotalistic(const World& current, World& next, const Params& params) noexcept;
int Avx512DyingGeneral(const World& current, World& next, const Params& params) noexcept;
int WasmSimdDyingTotalistic(const World& current, World& next, const Params& params) noexcept;
int WasmSimdDyingGeneral(const World& current, World& next, const Params& params) noexcept;

// ---------------------------------------------------------------- one cell's next value, in lanes
//
// V is one CellValue or a GCC/Clang vector of them (wasm_simd128.h's v128_t
// is one; the x86 kernels copy their registers into one), so the plain loop
// and the vector kernels share the select below. Comparing two V gives a
// bool, or a vector of 0 / -1 lanes. Everything is passed by reference: a
// vector wider than the base target's registers may not cross a call by
// value (GCC and Clang warn that the ABI differs), and always_inline leaves
// no call behind.

template <typename V>
using MaskOf = decltype(V{} == V{});

// into = where ? yes : into, lane by lane.
template <typename V>
[[gnu::always_inline]] inline void Take(V& into, const MaskOf<V>& where, const V& yes) noexcept
{
    if constexpr (std::is_same_v<MaskOf<V>, bool>) {
        into = where ? yes : into;
    } else {
        into = (yes & where) | (into & ~where);
    }
}

// result = value - 1 where value is above 0, else 0: a fading cell's next step.
template <typename V>
[[gnu::always_inline]] inline void CountDown(const V& value, V& result) noexcept
{
    if constexpr (std::is_same_v<MaskOf<V>, bool>) {
        result = value > 0 ? value - 1 : 0;
    } else {
        // A true lane is -1: no lane is subtracted from, so none can overflow.
        const MaskOf<V> positive = value > V{};
        result = (value + positive) & positive;
    }
}

// cell holds next's value before the generation and gets its value after.
// value is current's, livesOn the rule's verdict for the cell's block:
//   live next if the rule says so; else a live cell starts to fade at the
//   tail; else next's own value counts down by one, never below 0; and a
//   value above live (only from a file) leaves next as it was.
template <typename V>
[[gnu::always_inline]] inline void NextValue(V& cell, const V& value, const MaskOf<V>& livesOn, const V& live,
                                             const V& tail) noexcept
{
    const V previous = cell;
    V result;
    CountDown(previous, result);
    Take(result, value == live, tail);
    Take(result, livesOn, live);
    Take(result, value > live, previous);
    cell = result;
}

// NextValue for a rule with dying states (Params): as NextValue, except that
// a fading 1 goes on to afterOne, a dying cell below 0 counts up by one, and
// a dying cell is never born. one, dyingLow and afterOne are per lane.
template <typename V>
[[gnu::always_inline]] inline void NextDyingValue(V& cell, const V& value, const MaskOf<V>& livesOn, const V& live,
                                                  const V& tail, const V& dyingLow, const V& afterOne,
                                                  const V& one) noexcept
{
    const V previous = cell;
    V result;
    CountDown(previous, result);
    Take(result, previous == one, afterOne);
    if constexpr (std::is_same_v<MaskOf<V>, bool>) {
        // One up only where below 0, so that no value overflows.
        const V countedUp = previous < 0 ? previous + 1 : previous;
        Take(result, previous < 0 && previous >= dyingLow, countedUp);
        Take(result, value == live, tail);
        const bool dying = value != 0 && value >= dyingLow && value < live;
        Take(result, livesOn && !dying, live);
    } else {
        // A true lane is -1: one up where below 0, the rest as they are.
        const MaskOf<V> negative = previous < V{};
        const V countedUp = previous - negative;
        Take(result, negative & (previous >= dyingLow), countedUp);
        Take(result, value == live, tail);
        const MaskOf<V> dying = (value != V{}) & (value >= dyingLow) & (value < live);
        Take(result, livesOn & ~dying, live);
    }
    Take(result, value > live, previous);
    cell = result;
}

// NextDyingValue where the tail holds every dying state (dyingLow above 0):
// no value is below 0 and a fading 1 goes to 0, so it is NextValue with
// births kept off the dying values, dyingLow up to below live.
template <typename V>
[[gnu::always_inline]] inline void NextCoveredDyingValue(V& cell, const V& value, const MaskOf<V>& livesOn,
                                                         const V& live, const V& tail, const V& dyingLow) noexcept
{
    if constexpr (std::is_same_v<MaskOf<V>, bool>) {
        NextValue(cell, value, livesOn && !(value >= dyingLow && value < live), live, tail);
    } else {
        const MaskOf<V> born = livesOn & ~((value >= dyingLow) & (value < live));
        NextValue(cell, value, born, live, tail);
    }
}

// Adds one to tally (per lane) for every cell equal to live. Counted from
// the value written, not from the verdict: a value above live keeps next's
// old value, which may be live, and a count-down from live + 1 ends at live.
template <typename V>
[[gnu::always_inline]] inline void TallyLive(V& tally, const V& cell, const V& live) noexcept
{
    if constexpr (std::is_same_v<MaskOf<V>, bool>) {
        tally += cell == live ? 1 : 0;
    } else {
        tally -= cell == live; // a true lane is -1
    }
}

} // namespace RuleKernels
