// Cost of exporting an animation, GIF against lossless WebP, from the worlds
// to a finished file on disk, on four boards under tail 50: 200 generations
// of a random soup (at 2x and 1x), and one whole loop of a glider, a
// copperhead and a pulsar (at 1x). The CPU time is every thread's (the WebP
// writer encodes frames on as many threads as there are cores). Each run
// writes the other format's file once too, outside the timing, so that
// both sizes stand beside each other as counters: "gif_bytes", "webp_bytes"
// and "webp_share", the WebP's size as a share of the GIF's.
// A young soup with a long tail changes nearly every cell every generation,
// so nearly every frame is the whole picture: the heaviest case there is. A
// spaceship's frames are the small box of its tail, and the whole board,
// nearly all black, where the tail crosses the board's edge.
#include "GifAnimation.h"
#include "WebpAnimation.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Writer = std::error_code (*)(const std::filesystem::path&, const World&, const World&, std::int32_t,
                                   const AnimationOptions&, const AnimationProgress&);

enum Board : int { SoupBoard, GliderLoop, CopperheadLoop, PulsarLoop };

constexpr std::int32_t Tail = 50;

// Live cells where picture has 'O', its top-left corner at (left, top).
void Place(World& world, const std::vector<const char*>& picture, int left, int top)
{
    for (std::size_t row = 0; row < picture.size(); ++row) {
        for (int column = 0; picture[row][column] != '\0'; ++column) {
            if (picture[row][column] == 'O') {
                world[left + column][top + static_cast<int>(row)] = LiveValueFor(Tail);
            }
        }
    }
}

World Start(Board board)
{
    World world{};
    switch (board) {
    case SoupBoard: {
        std::mt19937_64 random(12345);
        FillRandom(world, LiveValueFor(Tail), random);
        break;
    }
    case GliderLoop: Place(world, {".O.", "..O", "OOO"}, 10, 10); break;
    case CopperheadLoop:
        Place(world,
              {".OO..OO.", "...OO...", "...OO...", "O.O..O.O", "O......O", "........", "O......O", ".OO..OO.",
               "..OOOO..", "........", "...OO...", "...OO..."},
              40, 40);
        break;
    case PulsarLoop:
        Place(world,
              {"..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O", "..OOO...OOO..",
               ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O", "O....O.O....O", ".............",
               "..OOO...OOO.."},
              40, 40);
        break;
    }
    return world;
}

// range(0): the Board; range(1): the scale.
void Animation(benchmark::State& state, Writer write, Writer other)
{
    const auto board = static_cast<Board>(state.range(0));
    const World current = Start(board);
    const World next = current;
    AnimationOptions options;
    options.Scale = static_cast<int>(state.range(1));
    options.ClosedLoop = board != SoupBoard;
    options.Generations = options.ClosedLoop ? 2000 : 200;

    const fs::path folder = fs::temp_directory_path() / ("tintwheel-animation-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path gif = folder / "animation.gif";
    const fs::path webp = folder / "animation.webp";
    const bool timingGif = write == &WriteAnimation;
    for (auto _ : state) {
        const std::error_code error = write(timingGif ? gif : webp, current, next, Tail, options, {});
        if (error) {
            state.SkipWithError(error.message().c_str());
            break;
        }
    }
    if (const std::error_code error = other(timingGif ? webp : gif, current, next, Tail, options, {})) {
        state.SkipWithError(error.message().c_str());
    }
    std::error_code ignored;
    const auto gifBytes = static_cast<double>(fs::file_size(gif, ignored));
    const auto webpBytes = static_cast<double>(fs::file_size(webp, ignored));
    state.counters["gif_bytes"] = gifBytes;
    state.counters["webp_bytes"] = webpBytes;
    state.counters["webp_share"] = gifBytes > 0 ? webpBytes / gifBytes : 0;
    fs::remove_all(folder, ignored);
}

void Boards(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"board", "scale"});
    benchmark->Args({SoupBoard, 2})->Args({SoupBoard, 1});
    for (const Board loop : {GliderLoop, CopperheadLoop, PulsarLoop}) {
        benchmark->Args({loop, 1});
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

void BM_Gif(benchmark::State& state)
{
    Animation(state, &WriteAnimation, &WriteWebpAnimation);
}
BENCHMARK(BM_Gif)->Apply(Boards);

void BM_Webp(benchmark::State& state)
{
    Animation(state, &WriteWebpAnimation, &WriteAnimation);
}
BENCHMARK(BM_Webp)->Apply(Boards);

} // namespace

BENCHMARK_MAIN();
