// Both animation formats come from one frame driver: under a rule with
// dying states they must show what the board shows, frame by frame.
#include "CoreState.h"
#include "DecodedAnimation.h"
#include "FolderTest.h"
#include "GifAnimation.h"
#include "WebpAnimation.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The colour a cell of each Generations state shows at tail 0, written out
// here rather than asked of the painter: dead black, live white, and a dying
// cell (no tail to fade through) a grey that is neither.
Colour ExpectedAtTailZero(int state)
{
    switch (state) {
    case 0: return {0, 0, 0};
    case 1: return {255, 255, 255};
    default: return {96, 96, 96};
    }
}

// The cells whose decoded colour is not their state's, the first described.
std::string Mismatches(const std::vector<Colour>& shown, const World& world, const LifeRule& rule, int& dying)
{
    long differing = 0;
    std::ostringstream first;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            const int state = GenerationsState(world[x][y], 0, rule);
            dying += state >= 2 ? 1 : 0;
            // Every pixel of the cell's square.
            for (int py = y * CellSize; py < (y + 1) * CellSize; ++py) {
                for (int px = x * CellSize; px < (x + 1) * CellSize; ++px) {
                    const Colour colour = shown[static_cast<std::size_t>(py * BoardPixels + px)];
                    if (colour != ExpectedAtTailZero(state) && differing++ == 0) {
                        first << " first at cell " << x << "," << y << " of state " << state << ": " << int{colour.Red}
                              << "," << int{colour.Green} << "," << int{colour.Blue};
                    }
                }
            }
        }
    }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ;" + first.str();
}

class AnimationFramesTest : public FolderTest {};

TEST_F(AnimationFramesTest, GifAndWebpShowABriansBrainSoupsDyingCellsGreyAtTailZero)
{
    TestBoard board;
    board.tail = 0;
    std::string error;
    ASSERT_TRUE(ParseRule("/2/3", board.rule, error)) << error;
    std::mt19937_64 random(31);
    FillRandom(board.current, board.Live(), random);
    board.next = board.current;

    AnimationOptions options;
    options.Generations = 12;
    options.Rule = board.rule;
    const std::filesystem::path gifPath = folder_ / "brain.gif";
    const std::filesystem::path webpPath = folder_ / "brain.webp";
    ASSERT_FALSE(WriteAnimation(gifPath, board.current, board.next, board.tail, options));
    ASSERT_FALSE(WriteWebpAnimation(webpPath, board.current, board.next, board.tail, options));

    // The generations as the board runs them.
    std::vector<World> generations{board.current};
    for (int g = 1; g <= options.Generations; ++g) {
        board.Step();
        generations.push_back(board.current);
    }

    const DecodedGif gif = DecodeGif(gifPath);
    ASSERT_TRUE(gif.Read);
    ASSERT_EQ(gif.Frames.size(), generations.size());
    int dyingSeen = 0;
    Play(gif, [&](std::size_t frame, const std::vector<Colour>& screen) {
        EXPECT_EQ(Mismatches(screen, generations[frame], board.rule, dyingSeen), "") << "GIF frame " << frame;
    });

    // Each WebP frame lasts 20 ms; libwebp may merge frames that look alike,
    // so a decoded canvas stands for every generation up to its end.
    const DecodedWebp webp = DecodeWebp(webpPath);
    ASSERT_TRUE(webp.Read);
    std::size_t generation = 0;
    for (std::size_t frame = 0; frame < webp.Canvases.size(); ++frame) {
        std::vector<Colour> screen;
        for (std::size_t p = 0; p < webp.Canvases[frame].size(); p += 4) {
            screen.push_back({webp.Canvases[frame][p], webp.Canvases[frame][p + 1], webp.Canvases[frame][p + 2]});
        }
        for (; generation < generations.size() && static_cast<int>(generation) * 20 < webp.Ends[frame]; ++generation) {
            EXPECT_EQ(Mismatches(screen, generations[generation], board.rule, dyingSeen), "")
                << "WebP generation " << generation;
        }
    }
    EXPECT_EQ(generation, generations.size());
    // A soup under Brian's Brain is mostly dying cells after its first step.
    EXPECT_GT(dyingSeen, 1000);
}

} // namespace
