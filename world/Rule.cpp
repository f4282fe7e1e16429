// The generation rule: B3/S23 on the torus, extended by the tail.
//
// For a cell whose value in current is v (L = the live value):
//   v <  L  born with exactly three live neighbours, otherwise next's own
//           value counts down by one, never below 0;
//   v == L  survives with two or three, otherwise starts to fade at the tail
//           length;
//   v >  L  (only from a file) next is left as it is.
// The countdown works on next, not on v: after a mouse edit the two differ,
// and the fade continues from the value the cell had at the last commit.
//
// Every generation recounts every cell from current. To make that cheap,
// the count is done as sums of three-cell column strips (the cell itself
// included), and the rule as branch-free selects, so that the compiler turns
// both loops into vector code; on x86-64 each loop is also built for AVX2 and
// AVX-512 and the widest one the processor has is chosen when the program
// loads. Where the processor has AVX-512, a kernel written in its
// instructions (RuleAvx512.cpp) does the same work in about half the time.
#include "RuleKernels.h"
#include "World.h"

// Function multiversioning where the compiler has it (GCC; Clang from 14 on
// x86-64); a plain build elsewhere.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define TINTWHEEL_VECTOR_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
#endif
#ifndef TINTWHEEL_VECTOR_CLONES
#define TINTWHEEL_VECTOR_CLONES
#endif

namespace {

// Live cells in each vertical strip of three, per column. Board column x is
// entry x + 1; entries 0 and WorldSize + 1 repeat the last and the first
// column, so that the horizontal sum wraps around the torus without a branch.
using StripSums = IntArray<IntArray<std::int32_t, WorldSize>, WorldSize + 2>;

// Runs body(y) for y in [from, to) as a loop of whole vectors and a short
// tail of four: a column of 100 is 6 x 16 + 4 (or 12 x 8 + 4), so the compiler
// needs no scalar remainder loop.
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

TINTWHEEL_VECTOR_CLONES
void SumStrips(const World& current, CellValue live, StripSums& strips) noexcept
{
    constexpr int Last = WorldSize - 1;
    for (int x = 0; x < WorldSize; ++x) {
        const auto& column = current[x];
        auto& strip = strips[x + 1];
        ForRows(1, Last, [&](int y) {
            strip[y] = (column[y - 1] == live) + (column[y] == live) + (column[y + 1] == live);
        });
        strip[0] = (column[Last] == live) + (column[0] == live) + (column[1] == live);
        strip[Last] = (column[Last - 1] == live) + (column[Last] == live) + (column[0] == live);
    }
    strips[0] = strips[WorldSize];
    strips[WorldSize + 1] = strips[1];
}

TINTWHEEL_VECTOR_CLONES
void ApplyRule(const World& current, World& next, const StripSums& strips, CellValue live,
               CellValue tail) noexcept
{
    for (int x = 0; x < WorldSize; ++x) {
        const auto& left = strips[x];
        const auto& middle = strips[x + 1];
        const auto& right = strips[x + 2];
        const auto& now = current[x];
        auto& then = next[x];
        ForRows(0, WorldSize, [&](int y) {
            // The 3 x 3 block counts the cell itself: a cell not live is born
            // at 3; a live cell survives at 3 or 4 (two or three neighbours).
            const std::int32_t block = left[y] + middle[y] + right[y];
            const CellValue value = now[y];
            const CellValue previous = then[y];
            const bool isLive = value == live;
            const bool livesOn = block == 3 || (isLive && block == 4);
            const CellValue faded = previous > 0 ? previous - 1 : 0;
            CellValue result = isLive ? tail : faded;
            result = livesOn ? live : result;
            then[y] = value > live ? previous : result;
        });
    }
}

} // namespace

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

void RuleKernels::Portable(const World& current, World& next, CellValue live, CellValue tail) noexcept
{
    // 40 KB of scratch on the caller's stack: nothing outlives the call.
    StripSums strips;
    SumStrips(current, live, strips);
    ApplyRule(current, next, strips, live, tail);
}

void ComputeNextGeneration(const World& current, World& next, std::int32_t tailLength) noexcept
{
    static const bool wide = RuleKernels::Avx512Available();
    if (wide) {
        RuleKernels::Avx512(current, next, LiveValueFor(tailLength), tailLength);
    } else {
        RuleKernels::Portable(current, next, LiveValueFor(tailLength), tailLength);
    }
}
