#include "CoreState.h"
#include "RuleKernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <random>

namespace {

// The rule written the plain way, cell by cell, as a check on the fast one.
World ReferenceNextGeneration(const World& current, World next, std::int32_t tailLength)
{
    const CellValue live = tailLength + 1;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            int neighbours = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = (x + dx + WorldSize) % WorldSize;
                    const int ny = (y + dy + WorldSize) % WorldSize;
                    if ((dx != 0 || dy != 0) && current[nx][ny] == live) {
                        ++neighbours;
                    }
                }
            }
            const CellValue value = current[x][y];
            CellValue& out = next[x][y];
            if (value < live) {
                if (neighbours == 3) {
                    out = live;
                } else {
                    const std::int64_t decreased = static_cast<std::int64_t>(out) - 1;
                    out = decreased < 0 ? 0 : static_cast<CellValue>(decreased);
                }
            } else if (value == live) {
                out = neighbours == 2 || neighbours == 3 ? live : tailLength;
            }
        }
    }
    return next;
}

TEST(RuleTest, CornerCellSeesItsEightNeighboursAcrossTheEdges)
{
    World world{};
    const std::pair<int, int> neighbours[] = {{99, 99}, {99, 0}, {99, 1}, {0, 99}, {0, 1}, {1, 99}, {1, 0}, {1, 1}};
    for (const auto& [x, y] : neighbours) {
        world[x][y] = 51;
        EXPECT_EQ(CountLiveNeighbours(world, x == 99 ? 98 : 2, 50, 51), 0) << "far cells see nothing";
    }
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 51), 8);
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 21), 0) << "live is the live value of the tail in force";

    world[0][0] = 51;  // the cell itself never counts
    world[99][99] = 50; // a fading cell is not live
    world[99][0] = 52;
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 51), 6);
}

TEST(RuleTest, BoardWrappersWorkOnTheProcessWideWorlds)
{
    ClearWorldState(20);
    for (const int y : {40, 41, 42}) {
        CurrentWorld[50][y] = NextWorld[50][y] = 21;
    }
    EXPECT_EQ(CountLiveNeighbours(50, 41), 2);
    EXPECT_EQ(CountLiveNeighbours(49, 41), 3);
    ComputeNextGeneration();
    EXPECT_EQ(NextWorld[50][40], 20) << "dies at the tail in force";
    EXPECT_EQ(NextWorld[49][41], 21);
    EXPECT_EQ(CurrentWorld[49][41], 0) << "the commit has not happened yet";
    CommitNextGeneration();
    EXPECT_EQ(CurrentWorld, NextWorld);
    ClearWorldState();
}

TEST(RuleTest, GlidersCrossEveryEdgeOfTheTorus)
{
    struct Case {
        const char* name;
        const char* picture[3];
        int dx, dy;         // the step the glider takes every four generations
        int left, top;      // start: one or two cells from the edge it crosses
    };
    const Case cases[] = {
        {"NW over the top-left corner", {"OOO", "O..", ".O."}, -1, -1, 1, 1},
        {"NE over the right edge", {"OOO", "..O", ".O."}, 1, -1, 97, 50},
        {"SE over the bottom edge", {".O.", "..O", "OOO"}, 1, 1, 40, 97},
        {"SW over the left edge", {".O.", "O..", "OOO"}, -1, 1, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.SetLive(PictureCells(c.picture, c.left, c.top));
        ExpectTravels(board, c.picture, c.left, c.top, c.dx, c.dy, 6);
    }
}

TEST(RuleTest, BlinkerOuterCellsAlternateBetweenLiveAndFreshlyDead)
{
    TestBoard board;
    board.SetLive({{50, 40}, {50, 41}, {50, 42}});
    for (int generation = 1; generation <= 4; ++generation) {
        board.Step();
        const bool vertical = generation % 2 == 0;
        const World& w = board.current;
        EXPECT_EQ(w[50][41], 51);
        EXPECT_EQ(w[50][40], vertical ? 51 : 50);
        EXPECT_EQ(w[50][42], vertical ? 51 : 50);
        EXPECT_EQ(w[49][41], vertical ? 50 : 51);
        EXPECT_EQ(w[51][41], vertical ? 50 : 51);
    }
}

TEST(RuleTest, SingleCellsCountDownTheirTail)
{
    struct Case {
        const char* name;
        std::int32_t tail;
        CellValue current, next;   // the cell has no live neighbours
        CellValue expected;
    };
    const Case cases[] = {
        {"a lone live cell dies at the tail length", 50, 51, 51, 50},
        {"a fading cell counts down", 50, 30, 30, 29},
        {"a dead cell stays 0", 50, 0, 0, 0},
        {"a negative value becomes 0", 50, -3, -3, 0},
        {"the smallest value becomes 0", 50, INT_MIN, INT_MIN, 0},
        {"a value above live keeps NextWorld's value", 50, 90, 77, 77},
        {"the largest value keeps NextWorld's value", 50, INT_MAX, INT_MIN, INT_MIN},
        {"tail 0: a dying cell goes straight to 0", 0, 1, 1, 0},
        {"countdown runs on NextWorld, not CurrentWorld", 50, 0, 12, 11},
        {"a cell switched off from live fades from the tail", 50, 0, 51, 50},
        {"a fading cell cleared by an edit goes on counting", 50, 0, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.tail = c.tail;
        board.current[10][20] = c.current;
        board.next[10][20] = c.next;
        board.Step();
        EXPECT_EQ(board.current[10][20], c.expected);
    }
}

TEST(RuleTest, BirthNeedsExactlyThreeLiveNeighboursWhateverTheCellHeld)
{
    const CellValue startValues[] = {0, 1, 25, 50, -3, INT_MIN};
    for (const CellValue start : startValues) {
        for (int neighbours = 0; neighbours <= 8; ++neighbours) {
            World current{}, next{};
            current[50][50] = next[50][50] = start;
            const std::pair<int, int> around[] = {{49, 49}, {50, 49}, {51, 49}, {49, 50}, {51, 50}, {49, 51}, {50, 51}, {51, 51}};
            for (int i = 0; i < neighbours; ++i) {
                current[around[i].first][around[i].second] = 51;
            }
            ComputeNextGeneration(current, next, 50);
            const CellValue faded = start > 0 ? start - 1 : 0;
            EXPECT_EQ(next[50][50], neighbours == 3 ? 51 : faded)
                << "start " << start << ", " << neighbours << " neighbours";
        }
    }
}

TEST(RuleTest, LiveCellSurvivesWithTwoOrThree)
{
    for (int neighbours = 0; neighbours <= 8; ++neighbours) {
        World current{}, next{};
        current[0][0] = next[0][0] = 51;
        const std::pair<int, int> around[] = {{99, 99}, {0, 99}, {1, 99}, {99, 0}, {1, 0}, {99, 1}, {0, 1}, {1, 1}};
        for (int i = 0; i < neighbours; ++i) {
            current[around[i].first][around[i].second] = 51;
        }
        ComputeNextGeneration(current, next, 50);
        EXPECT_EQ(next[0][0], neighbours == 2 || neighbours == 3 ? 51 : 50) << neighbours;
    }
}

TEST(RuleTest, EveryKernelAgreesWithTheReferenceOnRandomWorlds)
{
    using Kernel = void (*)(const World&, World&, CellValue, CellValue);
    struct Case {
        const char* name;
        Kernel kernel;
        bool available;
    };
    const Case kernels[] = {
        {"ComputeNextGeneration",
         [](const World& current, World& next, CellValue, CellValue tail) { ComputeNextGeneration(current, next, tail); },
         true},
        {"portable", RuleKernels::Portable, true},
        {"AVX-512", RuleKernels::Avx512, RuleKernels::Avx512Available()},
    };
    std::mt19937 random(2024);
    for (const Case& k : kernels) {
        if (!k.available) {
            std::cout << "[ SKIPPED  ] " << k.name << ": this processor cannot run it\n";
            continue;
        }
        for (const std::int32_t tail : {0, 1, 7, 50, 99, 100}) {
            for (int trial = 0; trial < 30; ++trial) {
                SCOPED_TRACE(testing::Message() << k.name << ", tail " << tail << ", trial " << trial);
                World current{}, next{};
                const CellValue live = tail + 1;
                // Dense live cells keep every neighbour count in play; the
                // rest spreads over fading, out-of-range and extreme values.
                std::uniform_int_distribution<int> kind(0, 9);
                std::uniform_int_distribution<CellValue> fading(1, tail > 0 ? tail : 1);
                std::uniform_int_distribution<CellValue> any(INT_MIN, INT_MAX);
                auto draw = [&]() -> CellValue {
                    switch (kind(random)) {
                    case 0: case 1: case 2: case 3: return live;
                    case 4: return 0;
                    case 5: return tail > 0 ? fading(random) : 0;
                    case 6: return live + 1;
                    case 7: return -1;
                    case 8: return random() % 2 == 0 ? INT_MIN : INT_MAX;
                    default: return any(random);
                    }
                };
                for (int x = 0; x < WorldSize; ++x) {
                    for (int y = 0; y < WorldSize; ++y) {
                        current[x][y] = draw();
                        next[x][y] = trial % 3 == 0 ? current[x][y] : draw();
                    }
                }
                const World expected = ReferenceNextGeneration(current, next, tail);
                const World before = current;

                k.kernel(current, next, live, tail);

                ASSERT_EQ(current, before) << "the rule only reads the current world";
                for (int x = 0; x < WorldSize; ++x) {
                    for (int y = 0; y < WorldSize; ++y) {
                        ASSERT_EQ(next[x][y], expected[x][y]) << "cell " << x << "," << y;
                    }
                }
            }
        }
    }
}

} // namespace
