// Cost of exporting an animation: 200 generations of a random soup under
// tail 50, from the worlds to a finished GIF file on disk, at 2x and at 1x.
// A young soup with a long tail changes nearly every cell every generation,
// so nearly every frame is the whole picture: the heaviest case there is.
#include "GifAnimation.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_GifSoup(benchmark::State& state)
{
    constexpr std::int32_t Tail = 50;
    World current{};
    std::mt19937_64 random(12345);
    FillRandom(current, LiveValueFor(Tail), random);
    const World next = current;

    const fs::path folder = fs::temp_directory_path() / ("tintwheel-gif-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "soup.gif";
    AnimationOptions options;
    options.Generations = 200;
    options.Scale = static_cast<int>(state.range(0));

    for (auto _ : state) {
        const std::error_code error = WriteAnimation(path, current, next, Tail, options);
        if (error) {
            state.SkipWithError(error.message().c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(fs::file_size(path, ignored));
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_GifSoup)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
