// Cost of one generation (ComputeNextGeneration + CommitNextGeneration) and of
// painting it, on a random soup and on the settled ash a soup leaves behind.
#include "Board.h"
#include "LifeRule.h"
#include "PixelSurface.h"
#include "RuleKernels.h"
#include "World.h"
#include "CycleWatch.h"

#include <benchmark/benchmark.h>

#include <string>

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
// 64 generations, outside the timing. compute fills NextWorld from CurrentWorld.
template <typename Compute>
void RunSoup(benchmark::State& state, Compute compute)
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
        compute();
        CommitNextGeneration();
        benchmark::ClobberMemory();
    }
}

void BM_GenerationSoup(benchmark::State& state)
{
    RunSoup(state, [] { ComputeNextGeneration(); });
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

// A generation and its population, as a run needs both: counted by a second
// pass over the new world, against the count the generation returns.
void BM_GenerationThenCountCells(benchmark::State& state)
{
    int population = 0;
    RunSoup(state, [&population] {
        ComputeNextGeneration(TheBoard());
        population = CountCells(NextWorld, LiveValue());
    });
    benchmark::DoNotOptimize(population);
}
BENCHMARK(BM_GenerationThenCountCells);

void BM_CountingGeneration(benchmark::State& state)
{
    int population = 0;
    RunSoup(state, [&population] { population = ComputeNextGeneration(TheBoard()); });
    benchmark::DoNotOptimize(population);
}
BENCHMARK(BM_CountingGeneration);

// PaintChanges between compute and commit: a soup's first step changes about
// half the board, a settled board's step only its blinkers and fading tails.
// The surface is a plain 500 x 500 block of RGB32 pixels, the window's
// picture without the window.
void PaintChangesOf(benchmark::State& state, void (*start)())
{
    start();
    ComputeNextGeneration();
    PixelSurface surface;
    const CellColours colours(TailLength, BoardRule.States());
    long changed = 0;
    for (auto _ : state) {
        const long before = surface.cells;
        PaintChanges(surface, CurrentWorld, NextWorld, colours);
        changed = surface.cells - before;
        benchmark::DoNotOptimize(surface.pixels.data());
    }
    state.counters["cells"] = static_cast<double>(changed);
}

void BM_PaintChangesSoup(benchmark::State& state)
{
    PaintChangesOf(state, StartSoup);
}
void BM_PaintChangesAsh(benchmark::State& state)
{
    PaintChangesOf(state, StartAsh);
}
BENCHMARK(BM_PaintChangesSoup);
BENCHMARK(BM_PaintChangesAsh);

void BM_PaintWorld(benchmark::State& state)
{
    StartSoup();
    PixelSurface surface;
    const CellColours colours(TailLength, BoardRule.States());
    for (auto _ : state) {
        PaintWorld(surface, CurrentWorld, colours);
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_PaintWorld);

// A generation as a run takes it: computed, committed and counted, without
// and with the cycle watch (the live cells' hash in the count's pass and its
// table). The soup starts again every 512 generations, before it settles,
// and is watched afresh, outside the timing.
template <typename Count>
void CountedSoup(benchmark::State& state, Count count, void (*start)() = StartSoup)
{
    start();
    const World soup = CurrentWorld;
    int generations = 0;
    for (auto _ : state) {
        if (++generations % 512 == 0) {
            state.PauseTiming();
            CurrentWorld = NextWorld = soup;
            count(true);
            state.ResumeTiming();
        }
        ComputeNextGeneration();
        CommitNextGeneration();
        count(false);
    }
}

void BM_GenerationCountSoup(benchmark::State& state)
{
    CountedSoup(state, [](bool) { benchmark::DoNotOptimize(CountCells(CurrentWorld, LiveValue())); });
}
BENCHMARK(BM_GenerationCountSoup);

void BM_GenerationWatchSoup(benchmark::State& state)
{
    CycleWatch watch;
    const LifeRule conway;
    watch.Restart(CurrentWorld, LiveValue(), 0);
    CountedSoup(state, [&](bool afresh) {
        benchmark::DoNotOptimize(afresh ? watch.Restart(CurrentWorld, LiveValue(), 0)
                                        : watch.Observe(CurrentWorld, LiveValue(), conway));
    });
}
BENCHMARK(BM_GenerationWatchSoup);

// A lone R-pentomino: for its first hundreds of generations its live cells
// leave columns free, where the watch also looks for a shape come back moved.
void StartRPentomino()
{
    TailLength = PreviousTailLength = 50;
    ResetWorld(ResetKind::Dead);
    for (const auto& [x, y] : {std::pair{51, 50}, {52, 50}, {50, 51}, {51, 51}, {51, 52}}) {
        CurrentWorld[x][y] = NextWorld[x][y] = LiveValue();
    }
}

void BM_GenerationCountRPentomino(benchmark::State& state)
{
    CountedSoup(
        state, [](bool) { benchmark::DoNotOptimize(CountCells(CurrentWorld, LiveValue())); }, StartRPentomino);
}
BENCHMARK(BM_GenerationCountRPentomino);

void BM_GenerationWatchRPentomino(benchmark::State& state)
{
    CycleWatch watch;
    const LifeRule conway;
    StartRPentomino();
    watch.Restart(CurrentWorld, LiveValue(), 0);
    CountedSoup(
        state,
        [&](bool afresh) {
            benchmark::DoNotOptimize(afresh ? watch.Restart(CurrentWorld, LiveValue(), 0)
                                            : watch.Observe(CurrentWorld, LiveValue(), conway));
        },
        StartRPentomino);
}
BENCHMARK(BM_GenerationWatchRPentomino);

// One generation (compute + commit) of a soup under each kernel and a rule
// of each family: Conway's, other outer-totalistic ones (B0 included), and
// non-totalistic ones, and Generations rules. Named BM_Rule/<kernel>/<rule>.
void RuleGeneration(benchmark::State& state, RuleKernels::Kernel kernel, const LifeRule& rule)
{
    if (!RuleKernels::Available(kernel)) {
        state.SkipWithError("this processor cannot run this kernel");
        return;
    }
    RuleKernels::Force(kernel);
    RunSoup(state, [&rule] { ComputeNextGeneration(CurrentWorld, NextWorld, TailLength, rule); });
    RuleKernels::Force(RuleKernels::Kernel::Automatic);
}

const bool RuleBenchmarks = [] {
    const std::pair<const char*, RuleKernels::Kernel> kernels[] = {
        {"Fastest", RuleKernels::Kernel::Automatic}, {"Portable", RuleKernels::Kernel::Portable},
        {"Avx2", RuleKernels::Kernel::Avx2},         {"Avx512", RuleKernels::Kernel::Avx512},
        {"WasmSimd", RuleKernels::Kernel::WasmSimd},
    };
    const char* rules[] = {
        "B3/S23",
        "B36/S23",
        "B3678/S34678",
        "B0/S8",
        "B2/S",
        "B2n3/S23-q",
        "B3/S23-a4ei6",
        "B2-a5/S1e2-a35678",
        // Generations rules: Brian's Brain, Star Wars, Fireworks, Lava, letters, and the most states.
        "/2/3",
        "345/2/4",
        "2/13/21",
        "12345/45678/8",
        "2ae3/2-a/5",
        "/2/256",
    };
    for (const auto& [kernelName, kernel] : kernels) {
        for (const char* text : rules) {
            LifeRule rule;
            std::string error;
            if (ParseRule(text, rule, error)) {
                benchmark::RegisterBenchmark(
                    (std::string("BM_Rule/") + kernelName + "/" + text).c_str(),
                    [kernel, rule](benchmark::State& state) { RuleGeneration(state, kernel, rule); });
            }
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
