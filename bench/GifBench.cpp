// Cost of exporting an animation: 200 generations of a random soup under
// tail 50, from the worlds to a finished GIF or lossless WebP file on disk,
// at 2x and at 1x, with the file's size as the "bytes" counter and the CPU
// time of every thread (the WebP writer encodes frames on as many threads as
// there are cores).
// A young soup with a long tail changes nearly every cell every generation,
// so nearly every frame is the whole picture: the heaviest case there is.
#include "GifAnimation.h"
#include "WebpAnimation.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Writer = std::error_code (*)(const std::filesystem::path&, const World&, const World&, std::int32_t,
                                   const AnimationOptions&, const AnimationProgress&);

void Soup(benchmark::State& state, Writer write, const char* name)
{
    constexpr std::int32_t Tail = 50;
    World current{};
    std::mt19937_64 random(12345);
    FillRandom(current, LiveValueFor(Tail), random);
    const World next = current;

    const fs::path folder = fs::temp_directory_path() / ("tintwheel-animation-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / name;
    AnimationOptions options;
    options.Generations = 200;
    options.Scale = static_cast<int>(state.range(0));

    for (auto _ : state) {
        const std::error_code error = write(path, current, next, Tail, options, {});
        if (error) {
            state.SkipWithError(error.message().c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(fs::file_size(path, ignored));
    fs::remove_all(folder, ignored);
}
void BM_GifSoup(benchmark::State& state)
{
    Soup(state, &WriteAnimation, "soup.gif");
}
BENCHMARK(BM_GifSoup)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_WebpSoup(benchmark::State& state)
{
    Soup(state, &WriteWebpAnimation, "soup.webp");
}
BENCHMARK(BM_WebpSoup)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
