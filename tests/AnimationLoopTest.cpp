/*
 * Checks the search for a repeating stretch of generations against PlainLoop, which supplies the
 * expected first generation and period for each starting board. The first test runs boards from
 * empty to random soup and pins the search bound to the exact generation. The second takes a
 * pulsar through StartOfLoop, once where it succeeds and twice where a limit stops it.
 */
#include "AnimationLoop.h"
#include "CoreState.h"
#include "LoopOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Under Conway's rule the pulsar repeats every 3 generations and the blinker every 2, the block
// never changes, and the glider regains its shape one cell further on every 4.
const char* const Pulsar[] = {
    "..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O",
    "..OOO...OOO..", ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O",
    "O....O.O....O", ".............", "..OOO...OOO..",
};
const char* const Blinker[] = {"OOO"};
const char* const Glider[] = {".O.", "..O", "OOO"};
const char* const Block[] = {"OO", "OO"};

// A small random patch: it burns out or settles within a few hundred generations.
void Patch(TestBoard& board, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    // Each cell draws once and the same value goes to both worlds, so they start equal. The fixed
    // seed gives the same patch on every run.
    for (int x = 45; x < 53; ++x) {
        for (int y = 45; y < 53; ++y) {
            board.current[x][y] = board.next[x][y] = random() % 2 == 0 ? board.Live() : 0;
        }
    }
}

TEST(AnimationLoopTest, TheLoopIsTheFirstWholeBoardThatComesBack)
{
    // The limit bounds PlainLoop alone. The glider needs a large one because its shape returning
    // elsewhere is no match: it must travel right round the torus.
    const struct {
        const char* name;
        std::int32_t tail;
        std::function<void(TestBoard&)> setUp;
        int limit;
    } cases[] = {
        {"an empty board", 50, [](TestBoard&) {}, 5},
        {"a block", 50, [](TestBoard& b) { b.SetLive(PictureCells(Block, 3, 3)); }, 5},
        {"a block whose next world holds an edit", 5,
         [](TestBoard& b) {
             b.SetLive(PictureCells(Block, 3, 3));
             b.next[50][50] = 4;
         },
         12},
        {"a blinker with a tail of 4", 4, [](TestBoard& b) { b.SetLive(PictureCells(Blinker, 20, 20)); }, 20},
        {"a pulsar with the long tail", 50, [](TestBoard& b) { b.SetLive(PictureCells(Pulsar, 40, 40)); }, 70},
        {"a pulsar with no tail", 0, [](TestBoard& b) { b.SetLive(PictureCells(Pulsar, 40, 40)); }, 10},
        {"a glider round the torus", 3, [](TestBoard& b) { b.SetLive(PictureCells(Glider, 97, 97)); }, 420},
        {"a patch of soup", 10, [](TestBoard& b) { Patch(b, 5); }, 700},
        {"another patch of soup", 6, [](TestBoard& b) { Patch(b, 8); }, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.tail = c.tail;
        c.setUp(board);
        const auto expected = PlainLoop(board, c.limit);
        ASSERT_TRUE(expected.has_value()) << "the case settles within its limit";
        const auto [first, period] = *expected;

        // The bound is the closing generation itself, first + period, so one less must find
        // nothing.
        const auto found = FindAnimationLoop(board.current, board.next, board.tail, board.rule, first + period);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->First, first);
        EXPECT_EQ(found->Period, period);
        EXPECT_FALSE(FindAnimationLoop(board.current, board.next, board.tail, board.rule, first + period - 1))
            << "a loop that closes one generation too late is not in reach";
    }
}

TEST(AnimationLoopTest, StartOfLoopMovesToTheLoopOrLeavesTheWorlds)
{
    TestBoard board;
    board.tail = 5;
    board.SetLive(PictureCells(Pulsar, 40, 40));
    const auto [first, period] = PlainLoop(board, 30).value();
    // The frame caps and first + 2 below are chosen for a period of 3.
    ASSERT_EQ(period, 3);
    TestBoard expected = board;
    expected.Step(first);

    World current = board.current, next = board.next;
    int frames = 0;
    EXPECT_FALSE(StartOfLoop(current, next, board.tail, board.rule, 1000, 3, frames));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(current, expected.current);

    // The successful call moved both worlds, so the failing calls need the starting ones again.
    current = board.current;
    next = board.next;
    EXPECT_EQ(StartOfLoop(current, next, board.tail, board.rule, 1000, 2, frames), LoopError::TooLong);
    // The loop closes at first + 3, one generation beyond this bound.
    EXPECT_EQ(StartOfLoop(current, next, board.tail, board.rule, first + 2, 3, frames), LoopError::Unsettled);
    EXPECT_EQ(current, board.current);
    EXPECT_EQ(next, board.next);
}

} // namespace
