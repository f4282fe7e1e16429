/*
 * Checks a runtime pattern first on its own, for bounds and cell states, and then against the
 * board in both directions. Stamping goes from pattern to board: a creature and its copy made by
 * PatternOf must leave equal boards. Reading goes from board to pattern: LiveCellsOf must cut out
 * the smallest box, even across an edge. The tests build their own boards and patterns and share
 * no changing state, so they can run in any order.
 */
#include "CoreState.h"
#include "Creatures.h"
#include "Pattern.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The creature's picture copied cell by cell into a runtime pattern.
Pattern PatternOf(const Creature& creature)
{
    Pattern pattern = Pattern::Dead(creature.Width, creature.Height, std::string(creature.Name));
    for (int j = 0; j < creature.Height; ++j) {
        for (int i = 0; i < creature.Width; ++i) {
            // The picture is indexed row first, the pattern column first, hence [j][i] against (i,
            // j). Anything but 'O' becomes dead.
            pattern.SetLive(i, j, creature.Picture[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 'O');
        }
    }
    return pattern;
}

TEST(PatternTest, CellsOutsideThePatternAreDeadAndCannotBeSet)
{
    Pattern pattern = Pattern::Dead(3, 2, "two rows");
    EXPECT_EQ(pattern.Cells.size(), 6U);
    pattern.SetLive(2, 1);
    pattern.SetLive(0, 0);
    // Clearing the cell again leaves (2, 1) as the single live cell, which the count of 1 below
    // relies on.
    pattern.SetLive(0, 0, false);
    // The column has to be checked apart from the index: row by row, (3, 0) would give 0 * 3 + 3 =
    // 3, a valid index that belongs to (0, 1).
    for (const auto& [i, j] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {INT_MIN, INT_MAX}}) {
        pattern.SetLive(i, j);
        EXPECT_FALSE(pattern.IsLive(i, j)) << i << "," << j;
    }
    EXPECT_TRUE(pattern.IsLive(2, 1));
    EXPECT_FALSE(pattern.IsLive(1, 2)) << "column first, then row";
    EXPECT_EQ(pattern.LiveCells(), 1);

    // A pattern whose storage does not match its size answers dead, never
    // reads past its cells.
    Pattern broken{"broken", 10, 10, {1, 1}, {}};
    // With a width of 10, (1, 0) is index 1, inside the two stored cells, while (9, 9) is index
    // 99, far past them. Setting that one must not grow the storage either.
    EXPECT_TRUE(broken.IsLive(1, 0));
    EXPECT_FALSE(broken.IsLive(9, 9));
    broken.SetLive(9, 9);
    EXPECT_EQ(broken.Cells.size(), 2U);

    EXPECT_EQ(Pattern::Dead(-4, 5).Width, 0);
    EXPECT_TRUE(Pattern::Dead(-4, 5).Cells.empty());
}

TEST(PatternTest, StatesBeyondLiveAreKeptAndCounted)
{
    Pattern pattern = Pattern::Dead(3, 1);
    EXPECT_EQ(pattern.States(), 2) << "an all-dead pattern is a two-state one";
    pattern.SetLive(0, 0);
    EXPECT_EQ(pattern.States(), 2);
    pattern.SetState(1, 0, 3);
    pattern.SetState(2, 0, 255);
    pattern.SetState(3, 0, 7); // outside: ignored
    EXPECT_EQ(pattern.State(1, 0), 3);
    EXPECT_EQ(pattern.State(2, 0), 255);
    EXPECT_EQ(pattern.State(3, 0), 0);
    // The count is the highest state present plus one, and at least 2: 255 gives 256. Once that
    // cell is cleared below, 3 is the highest left and gives 4.
    EXPECT_EQ(pattern.States(), 256);
    EXPECT_EQ(pattern.LiveCells(), 1) << "only state 1 is live";
    EXPECT_TRUE(pattern.IsLive(0, 0));
    EXPECT_FALSE(pattern.IsLive(1, 0));
    pattern.SetState(2, 0, 0);
    EXPECT_EQ(pattern.States(), 4);
}

TEST(PatternTest, ARuntimePatternStampsExactlyAsTheCreatureItCopies)
{
    // Live, fading, negative and above-live cells under every stamp.
    World background{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            // The second branch runs from -5 to 54, so it passes both 0 and the live value 51: (1,
            // 0) gets -4 and (40, 18) gets 53.
            background[x][y] = (x * 13 + y * 7) % 5 == 0 ? 51 : (x + y) % 60 - 5;
        }
    }
    for (const Creature& creature : CreatureCatalogue) {
        const Pattern pattern = PatternOf(creature);
        // The first two places fit, the second flush with the far corner; the next two are one
        // column or one row too far. INT_MAX catches a bounds check that adds the width to x and
        // overflows, which is why the expectation below subtracts instead.
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {WorldSize - creature.Width, WorldSize - creature.Height},
                                   {WorldSize - creature.Width + 1, 0},
                                   {0, WorldSize - creature.Height + 1},
                                   {-1, 5},
                                   {5, -1},
                                   {INT_MAX, 0},
                                   {40, 41}}) {
            SCOPED_TRACE(testing::Message() << creature.Name << " at " << x << "," << y);
            World byCreature = background;
            World byPattern = background;
            const bool fits = StampPattern(byCreature, creature, x, y, 51);
            EXPECT_EQ(StampPattern(byPattern, pattern, x, y, 51), fits);
            EXPECT_EQ(byPattern, byCreature);
            EXPECT_EQ(fits, x >= 0 && y >= 0 && x <= WorldSize - creature.Width && y <= WorldSize - creature.Height);
            if (!fits) {
                EXPECT_EQ(byPattern, background) << "nothing is written where it does not fit";
            }
        }
    }
}

TEST(PatternTest, StampingWritesTheWholeRectangleAndNothingElse)
{
    Pattern pattern = Pattern::Dead(4, 2);
    pattern.SetLive(0, 0);
    pattern.SetLive(3, 1);
    World world{};
    for (auto& column : world) {
        column.fill(7);
    }
    // 96 + 4 and 98 + 2 both make 100, so the rectangle ends exactly on the last column and row.
    ASSERT_TRUE(StampPattern(world, pattern, 96, 98, 21));
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            CellValue expected = 7;
            // Dead cells of the pattern overwrite the board too: (97, 98) turns from 7 to 0, while
            // (95, 98) keeps its 7.
            if (x >= 96 && y >= 98) {
                expected = (x == 96 && y == 98) || (x == 99 && y == 99) ? 21 : 0;
            }
            ASSERT_EQ(world[x][y], expected) << x << "," << y;
        }
    }
    const Pattern huge = Pattern::Dead(101, 1);
    EXPECT_FALSE(StampPattern(world, huge, 0, 0, 21));
    const Pattern empty;
    EXPECT_TRUE(StampPattern(world, empty, 99, 99, 21)) << "an empty pattern fits anywhere on the board";
}

TEST(PatternTest, LiveCellsComeOutInTheSmallestBoxOnTheTorus)
{
    struct Case {
        const char* name;
        CellSet cells;
        int width, height;
        CellSet inPattern; // the live cells, relative to the box
    };
    // A box may start anywhere and run over an edge. For the cells at 0 and 60, columns 0 to 60
    // would take 61, but 60 to 99 and then 0 take 41, so the box starts at 60 and the cell at 0
    // lands in column 40.
    const Case cases[] = {
        {"nothing live", {}, 0, 0, {}},
        {"one cell", {{42, 17}}, 1, 1, {{0, 0}}},
        {"a glider in the middle",
         {{10, 10}, {11, 10}, {12, 10}, {10, 11}, {11, 12}},
         3,
         3,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 2}}},
        {"a blinker across the right edge", {{99, 5}, {0, 5}, {1, 5}}, 3, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"a block across the corner", {{99, 99}, {0, 99}, {99, 0}, {0, 0}}, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"two cells far apart", {{0, 0}, {60, 0}}, 41, 1, {{0, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world{};
        for (const auto& [x, y] : c.cells) {
            world[x][y] = 51;
        }
        // Counting this cell would stretch the boxes, or give the empty board one. The 52 below
        // does the same for a value above live.
        world[50][50] = 50; // fading: not live
        if (c.cells.empty()) {
            world[20][20] = 52;
        }
        const Pattern pattern = LiveCellsOf(world, 51);
        EXPECT_EQ(pattern.Width, c.width);
        EXPECT_EQ(pattern.Height, c.height);
        CellSet live;
        for (int i = 0; i < pattern.Width; ++i) {
            for (int j = 0; j < pattern.Height; ++j) {
                if (pattern.IsLive(i, j)) {
                    live.emplace(i, j);
                }
            }
        }
        EXPECT_EQ(live, c.inPattern);
    }

    // With no empty column or row to leave out, the box has to be the whole board. Where it starts
    // is then open, so just its size and the number of live cells are checked.
    World full{};
    for (int x = 0; x < WorldSize; ++x) {
        full[x][x] = 51; // a diagonal leaves no empty row or column
    }
    const Pattern diagonal = LiveCellsOf(full, 51);
    EXPECT_EQ(diagonal.Width, WorldSize);
    EXPECT_EQ(diagonal.Height, WorldSize);
    EXPECT_EQ(diagonal.LiveCells(), WorldSize);
}

} // namespace
