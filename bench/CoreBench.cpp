// Cost of one generation (ComputeNextGeneration + CommitNextGeneration) and of
// painting it, on a random soup and on the settled ash a soup leaves behind.
#include "PixelSurface.h"
#include "World.h"

#include <benchmark/benchmark.h>

namespace {

void StartSoup()
{
    TailLength = PreviousTailLength = 50;
    SeedRandom(12345);
    ResetWorld(ResetKind::Random);
}

void StartAsh()
{
    StartSoup();
    for (int i = 0; i < 5000; ++i) {
        ComputeNextGeneration();
        CommitNextGeneration();
    }
}

// A soup settles within a few hundred generations, so it is restored every
// 64 generations, outside the timing.
void BM_GenerationSoup(benchmark::State& state)
{
    StartSoup();
    const World soup = CurrentWorld;
    int generations = 0;
    for (auto _ : state) {
        if (++generations % 64 == 0) {
            state.PauseTiming();
            CurrentWorld = NextWorld = soup;
            state.ResumeTiming();
        }
        ComputeNextGeneration();
        CommitNextGeneration();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GenerationSoup);

void BM_GenerationAsh(benchmark::State& state)
{
    StartAsh();
    for (auto _ : state) {
        ComputeNextGeneration();
        CommitNextGeneration();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GenerationAsh);

// PaintChanges between compute and commit: a soup's first step changes about
// half the board, a settled board's step only its blinkers and fading tails.
// The surface is a plain 500 x 500 block of RGB32 pixels, the window's
// picture without the window.
void PaintChangesOf(benchmark::State& state, void (*start)())
{
    start();
    ComputeNextGeneration();
    PixelSurface surface;
    const CellColours colours(TailLength);
    long changed = 0;
    for (auto _ : state) {
        const long before = surface.cells;
        PaintChanges(surface, CurrentWorld, NextWorld, colours);
        changed = surface.cells - before;
        benchmark::DoNotOptimize(surface.pixels.data());
    }
    state.counters["cells"] = static_cast<double>(changed);
}

void BM_PaintChangesSoup(benchmark::State& state) { PaintChangesOf(state, StartSoup); }
void BM_PaintChangesAsh(benchmark::State& state) { PaintChangesOf(state, StartAsh); }
BENCHMARK(BM_PaintChangesSoup);
BENCHMARK(BM_PaintChangesAsh);

void BM_PaintWorld(benchmark::State& state)
{
    StartSoup();
    PixelSurface surface;
    const CellColours colours(TailLength);
    for (auto _ : state) {
        PaintWorld(surface, CurrentWorld, colours);
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_PaintWorld);

} // namespace

BENCHMARK_MAIN();
