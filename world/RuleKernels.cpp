// The generation rule: any LifeRule on the torus, extended by the tail.
//
// For a cell whose value in current is v (L = the live value):
//   v <  L  live next if the rule says a dead cell with these live neighbours
//           is born, otherwise next's own value counts down by one, never
//           below 0;
//   v == L  live next if the rule says it survives, otherwise starts to fade
//           at the tail length;
//   v >  L  (only from a file) next is left as it is.
// Only cells equal to L count as live neighbours. A rule with dying states
// (Generations) also keeps its dying cells from being born, and lets them
// go on below 0 where the tail is shorter than their states (World.h's
// DyingValuesFor). The countdown works on
// next, not on v: after a mouse edit the two differ, and the fade continues
// from the value the cell had at the last commit.
//
// Every generation recounts every cell from current. To make that cheap, the
// count is done from three-cell column strips, and the rule as branch-free
// selects, so that the compiler turns both loops into vector code. For an
// outer-totalistic rule a strip is the number of its live cells, and the
// 3 x 3 block sum picks the outcome out of a bit mask (Conway's rule compares
// it with 3 and 4); for any other rule a strip weighs its three cells as bits
// 0, 3 and 6, and the three strips shifted by 0, 1 and 2 make the block's
// 9-bit index into the rule's 512 outcomes. The loops are built plain and for
// AVX2; where the processor has AVX-512, a kernel written in its instructions
// (RuleAvx512.cpp) does the same work in about half the time, and the web
// build has one in WebAssembly's vectors (RuleWasmSimd.cpp).
//
// Every kernel counts the live cells of next as it writes them, so that a
// caller who wants the population need not pass over the board again.
#include "RuleKernels.h"
#include "RuleParams.h"
#include "World.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if TINTWHEEL_X86_TARGETS
#include <immintrin.h>
#endif

namespace {

using RuleKernels::Family;
using RuleKernels::NextCoveredDyingValue;
using RuleKernels::NextDyingValue;
using RuleKernels::NextValue;
using RuleKernels::Params;
using RuleKernels::TallyLive;

// Strips per column. Board column x is entry x + 1; entries 0 and
// WorldSize + 1 repeat the last and the first column, so that the horizontal
// sum wraps around the torus without a branch.
using StripSums = IntArray<IntArray<std::int32_t, WorldSize>, WorldSize + 2>;

// Runs body(y) for y in [from, to) as two loops: all but the last four rows,
// then those four. Over a whole column (0 to 100) that is 96 rows, whole
// vectors of 16 or 8, and one short vector of 4, with nothing left for a
// scalar loop; over rows 1 to 98 (the strips' inner rows) the compiler still
// finishes the first loop with a few scalar rows.
template <typename Body>
[[gnu::always_inline]] inline void ForRows(int from, int to, Body body) noexcept
{
    const int split = to - 4;
    for (int y = from; y < split; ++y) {
        body(y);
    }
    for (int y = split; y < to; ++y) {
        body(y);
    }
}

// A strip's weights for the cells above, at and below its row.
template <Family F>
constexpr int AboveWeight = 1;
template <Family F>
constexpr int AtWeight = F == Family::General ? 8 : 1;
template <Family F>
constexpr int BelowWeight = F == Family::General ? 64 : 1;

template <Family F>
[[gnu::always_inline]] inline void SumStrips(const World& current, CellValue live, StripSums& strips) noexcept
{
    constexpr int Last = WorldSize - 1;
    const auto strip3 = [live](CellValue above, CellValue at, CellValue below) {
        return (above == live) * AboveWeight<F> + (at == live) * AtWeight<F> + (below == live) * BelowWeight<F>;
    };
    for (int x = 0; x < WorldSize; ++x) {
        const auto& column = current[x];
        auto& strip = strips[x + 1];
        ForRows(1, Last, [&](int y) { strip[y] = strip3(column[y - 1], column[y], column[y + 1]); });
        strip[0] = strip3(column[Last], column[0], column[1]);
        strip[Last] = strip3(column[Last - 1], column[Last], column[0]);
    }
    strips[0] = strips[WorldSize];
    strips[WorldSize + 1] = strips[1];
}

template <Family F, bool Dying, bool Covered = false>
[[gnu::always_inline]] inline int ApplyRule(const World& current, World& next, const StripSums& strips,
                                            const Params& params) noexcept
{
    const CellValue live = params.live;
    const CellValue tail = params.tail;
    const std::uint32_t blockMask = params.blockMask;
    const std::uint32_t* table = params.table->data();
    const CellValue dyingLow = params.dyingLow;
    const CellValue afterOne = params.afterOne;
    int count = 0;
    for (int x = 0; x < WorldSize; ++x) {
        const auto& left = strips[x];
        const auto& middle = strips[x + 1];
        const auto& right = strips[x + 2];
        const auto& now = current[x];
        auto& then = next[x];
        ForRows(0, WorldSize, [&](int y) {
            const CellValue value = now[y];
            const bool isLive = value == live;
            bool livesOn;
            if constexpr (F == Family::Conway) {
                // The 3 x 3 block counts the cell itself: a cell not live is
                // born at 3; a live cell survives at 3 or 4.
                const std::int32_t block = left[y] + middle[y] + right[y];
                livesOn = block == 3 || (isLive && block == 4);
            } else if constexpr (F == Family::Totalistic) {
                const std::int32_t block = left[y] + middle[y] + right[y];
                const auto shift = static_cast<std::uint32_t>(block + (isLive ? 16 : 0));
                livesOn = ((blockMask >> shift) & 1U) != 0;
            } else {
                const auto index = static_cast<std::uint32_t>(left[y] + 2 * middle[y] + 4 * right[y]);
                livesOn = ((table[index >> 5] >> (index & 31U)) & 1U) != 0;
            }
            CellValue cell = then[y];
            if constexpr (Dying && Covered) {
                NextCoveredDyingValue(cell, value, livesOn, live, tail, dyingLow);
            } else if constexpr (Dying) {
                NextDyingValue(cell, value, livesOn, live, tail, dyingLow, afterOne, 1);
            } else {
                NextValue(cell, value, livesOn, live, tail);
            }
            then[y] = cell;
            TallyLive(count, cell, live);
        });
    }
    return count;
}

// Covered: the tail holds every dying state (see NextCoveredDyingValue).
template <Family F, bool Dying, bool Covered = false>
[[gnu::always_inline]] inline int Generation(const World& current, World& next, const Params& params) noexcept
{
    // 40 KB of scratch on the caller's stack: nothing outlives the call.
    StripSums strips;
    SumStrips<F>(current, params.live, strips);
    return ApplyRule<F, Dying, Covered>(current, next, strips, params);
}

template <Family F, bool Dying = false, bool Covered = false>
int PortableGeneration(const World& current, World& next, const Params& params) noexcept
{
    return Generation<F, Dying, Covered>(current, next, params);
}

#if TINTWHEEL_X86_TARGETS
// Eight cells in the form NextValue takes; the intrinsics' __m256i is the
// same 32 bytes, copied across (the copies compile to nothing).
using Cells8 = CellValue __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline __m256i Load8(const std::int32_t* from) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

[[gnu::target("avx2")]] inline void Copy(Cells8& to, const __m256i& from) noexcept
{
    std::memcpy(&to, &from, sizeof to);
}

// The general rule's lookup for AVX2, eight cells at a time: compilers will
// not gather from the outcomes on their own (GCC's generic tuning avoids
// vpgatherdd), and a cell at a time costs five times Conway's rule.
template <bool Dying, bool Covered>
[[gnu::target("avx2")]] int ApplyGeneralAvx2(const World& current, World& next, const StripSums& strips,
                                             const Params& params) noexcept
{
    Cells8 live, tail, dyingLow, afterOne, ones, tally{};
    Copy(live, _mm256_set1_epi32(params.live));
    Copy(tail, _mm256_set1_epi32(params.tail));
    Copy(dyingLow, _mm256_set1_epi32(params.dyingLow));
    Copy(afterOne, _mm256_set1_epi32(params.afterOne));
    Copy(ones, _mm256_set1_epi32(1));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i low5 = _mm256_set1_epi32(31);
    const auto* table = reinterpret_cast<const int*>(params.table->data());
    constexpr int Whole = WorldSize / 8 * 8;
    int count = 0;
    for (int x = 0; x < WorldSize; ++x) {
        const auto* left = strips[x].data();
        const auto* middle = strips[x + 1].data();
        const auto* right = strips[x + 2].data();
        const CellValue* now = current[x].data();
        CellValue* then = next[x].data();
        for (int y = 0; y < Whole; y += 8) {
            const __m256i index =
                _mm256_add_epi32(_mm256_add_epi32(Load8(left + y), _mm256_slli_epi32(Load8(middle + y), 1)),
                                 _mm256_slli_epi32(Load8(right + y), 2));
            const __m256i word = _mm256_i32gather_epi32(table, _mm256_srli_epi32(index, 5), 4);
            const __m256i bit = _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(index, low5)), one);
            Cells8 livesOn, value, cell;
            Copy(livesOn, _mm256_cmpeq_epi32(bit, one));
            Copy(value, Load8(now + y));
            Copy(cell, Load8(then + y));
            if constexpr (Dying && Covered) {
                NextCoveredDyingValue(cell, value, livesOn, live, tail, dyingLow);
            } else if constexpr (Dying) {
                NextDyingValue(cell, value, livesOn, live, tail, dyingLow, afterOne, ones);
            } else {
                NextValue(cell, value, livesOn, live, tail);
            }
            std::memcpy(then + y, &cell, sizeof cell);
            TallyLive(tally, cell, live);
        }
        for (int y = Whole; y < WorldSize; ++y) {
            const auto index = static_cast<std::uint32_t>(left[y] + 2 * middle[y] + 4 * right[y]);
            const bool livesOn = (((*params.table)[index >> 5] >> (index & 31U)) & 1U) != 0;
            if constexpr (Dying) {
                NextDyingValue(then[y], now[y], livesOn, params.live, params.tail, params.dyingLow, params.afterOne, 1);
            } else {
                NextValue(then[y], now[y], livesOn, params.live, params.tail);
            }
            TallyLive(count, then[y], params.live);
        }
    }
    for (int lane = 0; lane < 8; ++lane) {
        count += tally[lane];
    }
    return count;
}

template <Family F, bool Dying = false, bool Covered = false>
[[gnu::target("avx2")]] int Avx2Generation(const World& current, World& next, const Params& params) noexcept
{
    if constexpr (F == Family::General) {
        StripSums strips;
        SumStrips<F>(current, params.live, strips);
        return ApplyGeneralAvx2<Dying, Covered>(current, next, strips, params);
    } else {
        return Generation<F, Dying, Covered>(current, next, params);
    }
}
#endif

using GenerationFunction = int (*)(const World&, World&, const Params&) noexcept;

struct FamilyKernels {
    GenerationFunction conway, totalistic, general, dyingTotalistic, dyingGeneral;
    // Where the tail holds every dying state; null: the dying ones serve.
    GenerationFunction coveredTotalistic = nullptr, coveredGeneral = nullptr;
};

RuleKernels::Kernel KernelFromEnvironment() noexcept
{
    using RuleKernels::Kernel;
    const char* text = std::getenv("TINTWHEEL_RULE_KERNEL");
    const std::string_view name = text != nullptr ? text : "";
    const Kernel kernel = name == "portable" ? Kernel::Portable
                          : name == "avx2"   ? Kernel::Avx2
                          : name == "avx512" ? Kernel::Avx512
                          : name == "wasm"   ? Kernel::WasmSimd
                                             : Kernel::Automatic;
    return RuleKernels::Available(kernel) ? kernel : Kernel::Automatic;
}

std::atomic<RuleKernels::Kernel>& ForcedKernel() noexcept
{
    static std::atomic<RuleKernels::Kernel> forced{KernelFromEnvironment()};
    return forced;
}

} // namespace

bool RuleKernels::Available(Kernel kernel) noexcept
{
    switch (kernel) {
    case Kernel::Automatic:
    case Kernel::Portable: return true;
#if TINTWHEEL_X86_TARGETS
    case Kernel::Avx2: return __builtin_cpu_supports("avx2") != 0;
    case Kernel::Avx512: return __builtin_cpu_supports("avx512f") != 0;
#else
    case Kernel::Avx2:
    case Kernel::Avx512: return false;
#endif
    case Kernel::WasmSimd: return TINTWHEEL_WASM_SIMD != 0;
    }
    return false;
}

namespace {

// The kernel Automatic stands for on this processor.
RuleKernels::Kernel Fastest() noexcept
{
    using RuleKernels::Available;
    using RuleKernels::Kernel;
    static const Kernel fastest = Available(Kernel::Avx512)     ? Kernel::Avx512
                                  : Available(Kernel::Avx2)     ? Kernel::Avx2
                                  : Available(Kernel::WasmSimd) ? Kernel::WasmSimd
                                                                : Kernel::Portable;
    return fastest;
}

} // namespace

void RuleKernels::Force(Kernel kernel) noexcept
{
    ForcedKernel().store(kernel, std::memory_order_relaxed);
}

RuleKernels::Kernel RuleKernels::Forced() noexcept
{
    return ForcedKernel().load(std::memory_order_relaxed);
}

int RuleKernels::Run(Kernel kernel, const World& current, World& next, std::int32_t tailLength,
                     const LifeRule& rule) noexcept
{
    if (kernel == Kernel::Automatic) {
        kernel = Fastest();
    } else if (!Available(kernel)) {
        kernel = Kernel::Portable;
    }
    FamilyKernels kernels{PortableGeneration<Family::Conway>,
                          PortableGeneration<Family::Totalistic>,
                          PortableGeneration<Family::General>,
                          PortableGeneration<Family::Totalistic, true>,
                          PortableGeneration<Family::General, true>,
                          PortableGeneration<Family::Totalistic, true, true>,
                          PortableGeneration<Family::General, true, true>};
#if TINTWHEEL_X86_TARGETS
    if (kernel == Kernel::Avx2) {
        kernels = {Avx2Generation<Family::Conway>,
                   Avx2Generation<Family::Totalistic>,
                   Avx2Generation<Family::General>,
                   Avx2Generation<Family::Totalistic, true>,
                   Avx2Generation<Family::General, true>,
                   Avx2Generation<Family::Totalistic, true, true>,
                   Avx2Generation<Family::General, true, true>};
    } else if (kernel == Kernel::Avx512) {
        kernels = {Avx512Conway, Avx512Totalistic, Avx512General, Avx512DyingTotalistic, Avx512DyingGeneral};
    }
#endif
#if TINTWHEEL_WASM_SIMD
    if (kernel == Kernel::WasmSimd) {
        kernels = {WasmSimdConway, WasmSimdTotalistic, WasmSimdGeneral, WasmSimdDyingTotalistic, WasmSimdDyingGeneral};
    }
#endif
    const DyingValues dying = DyingValuesFor(tailLength, rule.DyingStates());
    const Params params{LiveValueFor(tailLength), dying.death, rule.BlockMask(),
                        &rule.Outcomes(),         dying.low,   dying.afterOne};
    GenerationFunction run = rule.IsConway()       ? kernels.conway
                             : rule.IsTotalistic() ? kernels.totalistic
                                                   : kernels.general;
    if (rule.IsGenerations()) {
        run = rule.IsTotalistic() ? kernels.dyingTotalistic : kernels.dyingGeneral;
        // The AVX-512 and WebAssembly kernels choose for themselves.
        if (GenerationFunction covered = rule.IsTotalistic() ? kernels.coveredTotalistic : kernels.coveredGeneral;
            covered != nullptr && params.dyingLow > 0) {
            run = covered;
        }
    }
    return run(current, next, params);
}

int CountLiveNeighbours(const World& world, int x, int y, CellValue live) noexcept
{
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx != 0 || dy != 0) && world[WrapIndex(x + dx)][WrapIndex(y + dy)] == live) {
                ++count;
            }
        }
    }
    return count;
}

int ComputeNextGeneration(const World& current, World& next, std::int32_t tailLength, const LifeRule& rule) noexcept
{
    return RuleKernels::Run(RuleKernels::Forced(), current, next, tailLength, rule);
}
