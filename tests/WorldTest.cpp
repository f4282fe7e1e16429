/*
 * Checks the board's current, next and beginning worlds under resets, random fills and changes of
 * tail length. The worlds, generation count, tail lengths and random stream are globals shared
 * between tests, so the fixture clears them before each of its tests, while the plain tests work
 * on local worlds or clear the globals themselves. A live cell holds the tail length plus one and
 * a dead one holds 0. The usual path is to fill worlds with mixed values, run one operation and
 * compare whole worlds.
 */
#include "CoreState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A world holding every kind of value there is: dead, fading, live under the
// tail length in force, live under another one, negative and extreme.
void FillWithEveryKindOfValue(World& world, std::int32_t tailLength)
{
    // For a tail of 50 this gives 50 (fading), 51 (live) and 52 (above live). The fixed 51 and 21
    // are the live values of tails 50 and 20, so a world also holds cells that look live under
    // another length.
    const CellValue values[] = {0, 1, tailLength, tailLength + 1, tailLength + 2, -3, INT_MIN, INT_MAX, 51, 21};
    std::size_t i = 0;
    for (auto& column : world) {
        for (auto& cell : column) {
            cell = values[i++ % std::size(values)];
        }
    }
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ClearWorldState(); }
};

TEST_F(WorldTest, StartsDeadAtTailFifty)
{
    EXPECT_EQ(LiveValue(), 51);
    ResetWorld(ResetKind::Beginning);
    EXPECT_EQ(CurrentWorld, World{}) << "a Beginning reset before anything else gives a dead board";
}

TEST_F(WorldTest, DeadAndRandomResetsLeaveBeginningWorldAlone)
{
    for (const ResetKind kind : {ResetKind::Dead, ResetKind::Random}) {
        FillWithEveryKindOfValue(BeginningWorld, TailLength);
        const World beginning = BeginningWorld;
        // The two worlds are made to differ, so the comparison after the reset fails if either is
        // left as it was.
        CurrentWorld[3][4] = 17;
        NextWorld[5][6] = 9;
        Generation = 42;

        ResetWorld(kind);

        EXPECT_EQ(Generation, 0);
        EXPECT_EQ(BeginningWorld, beginning);
        EXPECT_EQ(CurrentWorld, NextWorld);
        if (kind == ResetKind::Dead) {
            EXPECT_EQ(CurrentWorld, World{});
        }
    }
}

TEST_F(WorldTest, RandomResetDrawsOnlyDeadOrLiveAboutHalfLive)
{
    for (const std::int32_t tail : {0, 50, 100}) {
        // The length is set before the draw because it decides the live value: 1 for a tail of 0,
        // 101 for 100.
        ClearWorldState(tail);
        SeedRandom(7);
        ResetWorld(ResetKind::Random);
        int live = 0;
        for (const auto& column : CurrentWorld) {
            for (const CellValue cell : column) {
                // An assertion that ends the test reports the first bad cell instead of thousands.
                ASSERT_TRUE(cell == 0 || cell == tail + 1) << cell;
                live += cell == tail + 1;
            }
        }
        // 10 000 fair coins: 500 either side of 5 000 is ten standard deviations.
        EXPECT_GT(live, 4500);
        EXPECT_LT(live, 5500);
        EXPECT_EQ(CurrentWorld, NextWorld);
    }
}

TEST_F(WorldTest, RandomResetsFollowOneStream)
{
    SeedRandom(11);
    ResetWorld(ResetKind::Random);
    const World first = CurrentWorld;
    ResetWorld(ResetKind::Random);
    EXPECT_NE(CurrentWorld, first) << "each reset draws fresh values from the one generator";

    SeedRandom(11);
    ResetWorld(ResetKind::Random);
    EXPECT_EQ(CurrentWorld, first) << "the same seed repeats the stream";
}

TEST_F(WorldTest, BeginningResetCopiesWhateverBeginningWorldHolds)
{
    // Negative and extreme values are included because the reset has to copy them unchanged,
    // without tidying them into valid cells.
    FillWithEveryKindOfValue(BeginningWorld, TailLength);
    Generation = 9;

    ResetWorld(ResetKind::Beginning);

    EXPECT_EQ(Generation, 0);
    EXPECT_EQ(CurrentWorld, BeginningWorld);
    EXPECT_EQ(NextWorld, BeginningWorld);
}

TEST_F(WorldTest, RememberBeginningCopiesCurrentWorld)
{
    FillWithEveryKindOfValue(CurrentWorld, TailLength);
    RememberBeginning();
    EXPECT_EQ(BeginningWorld, CurrentWorld);
}

TEST(WorldOperationsTest, TailChangeKeepsOnlyLiveCellsInAllThreeWorlds)
{
    struct Case {
        std::int32_t from, to;
    };
    // Going from 7 to 8, an old 8 becomes 9 while an old 9 becomes 0. Going from 50 to 50 still
    // clears fading cells.
    for (const Case change : {Case{50, 20}, Case{50, 50}, Case{0, 100}, Case{100, 0}, Case{7, 8}}) {
        SCOPED_TRACE(testing::Message() << change.from << " -> " << change.to);
        World current{}, next{}, beginning{};
        FillWithEveryKindOfValue(current, change.from);
        FillWithEveryKindOfValue(next, change.to); // differs from current
        beginning[0].fill(change.from + 1);        // replaced regardless
        // The expected values come from this copy because the call rewrites current in place.
        const World before = current;

        ChangeTailLength(current, next, beginning, change.from, change.to);

        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                // From 50 to 20, 51 becomes 21, while 50 and even 21 become 0. All three worlds
                // are derived from current alone.
                const CellValue expected = before[x][y] == change.from + 1 ? change.to + 1 : 0;
                ASSERT_EQ(current[x][y], expected) << x << "," << y << " was " << before[x][y];
                ASSERT_EQ(next[x][y], expected) << x << "," << y;
                ASSERT_EQ(beginning[x][y], expected) << x << "," << y;
            }
        }
    }
}

TEST(WorldOperationsTest, FillRandomDrawsOneCoinPerCellFromTheGivenStream)
{
    std::mt19937_64 first(99), second(99);
    World a{}, b{};
    FillRandom(a, 21, first);
    FillRandom(b, 21, second);
    EXPECT_EQ(a, b) << "the same stream gives the same board";
    int live = 0;
    for (const auto& column : a) {
        for (const CellValue cell : column) {
            ASSERT_TRUE(cell == 0 || cell == 21) << cell;
            live += cell == 21 ? 1 : 0;
        }
    }
    EXPECT_GT(live, 4500);
    EXPECT_LT(live, 5500);
    // Only the second generator is used again, so it is now one board further on than the fill
    // that made a.
    FillRandom(b, 21, second);
    EXPECT_NE(a, b) << "the stream moves on";

    // The board's Random reset draws the same coins from its own stream.
    ClearWorldState(20);
    // Tail 20 makes 21 the live value and seed 99 matches the local generators, so the boards can
    // be equal cell by cell.
    SeedRandom(99);
    ResetWorld(ResetKind::Random);
    EXPECT_EQ(CurrentWorld, a);
    ClearWorldState();
}

TEST_F(WorldTest, BoardTailChangeMovesTheTailLengths)
{
    CurrentWorld[1][1] = 51;
    CurrentWorld[2][2] = 30;
    ChangeTailLength(20);
    EXPECT_EQ(TailLength, 20);
    EXPECT_EQ(PreviousTailLength, 20);
    EXPECT_EQ(CurrentWorld[1][1], 21);
    EXPECT_EQ(CurrentWorld[2][2], 0);
    EXPECT_EQ(BeginningWorld, CurrentWorld);
    EXPECT_EQ(NextWorld, CurrentWorld);
    // This changes from 20 to 20. Were the old length still taken as 50, the 21 would count as
    // fading and be cleared.
    ChangeTailLength(20);
    EXPECT_EQ(CurrentWorld[1][1], 21) << "live under the length now in force";
}

TEST_F(WorldTest, BeginningResetAfterTailChangeBringsBackTheLiveCellsAtTheChange)
{
    CurrentWorld[10][10] = 51;
    RememberBeginning();       // the world a run started from
    CurrentWorld[10][10] = 50; // it died since
    CurrentWorld[20][30] = 51;

    // The change replaces the remembered beginning with the live cells of this moment, so (10, 10)
    // is lost and (20, 30) stays.
    ChangeTailLength(20);
    // Emptying the current world shows that the cells found after the reset come from
    // BeginningWorld.
    CurrentWorld = World{};
    ResetWorld(ResetKind::Beginning);

    EXPECT_EQ(LiveCells(CurrentWorld), (CellSet{{20, 30}}));
    EXPECT_EQ(CurrentWorld[10][10], 0);
}

} // namespace
