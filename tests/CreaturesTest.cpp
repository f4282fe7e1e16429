#include "CoreState.h"
#include "Creatures.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Live and fading cells, values from another tail length and negative ones,
// everywhere (tail 50): a stamp or a toggle must leave every cell it does not
// own as it was.
World Background()
{
    const CellValue values[] = {0, 51, 1, 50, 54, -2};
    World world{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            world[x][y] = values[(x * 7 + y * 3) % 6];
        }
    }
    return world;
}

TEST(CreaturesTest, CatalogueListsTheElevenCreaturesInChooserOrder)
{
    struct Row {
        const char* name;
        int width, height, liveCells;
        int largestLeft, largestTop;
        const char* topRow; // read back through IsLive, so a transposed picture shows
    };
    const Row rows[] = {
        {"NW Glider", 3, 3, 5, 97, 97, "OOO"},
        {"NE Glider", 3, 3, 5, 97, 97, "OOO"},
        {"SE Glider", 3, 3, 5, 97, 97, ".O."},
        {"SW Glider", 3, 3, 5, 97, 97, ".O."},
        {"Rabbits", 3, 7, 9, 97, 93, "OO."},
        {"Chemist", 13, 15, 50, 87, 85, "........OO..."},
        {"R-Pentomino", 3, 3, 5, 97, 97, ".O."},
        {"Period 6 Star", 27, 27, 120, 73, 73, ".............O............."},
        {"Blinker Ship", 17, 30, 72, 83, 70, ".....O.....O....."},
        {"Pulsar Puffer Train", 21, 25, 83, 79, 75, "..O.O...........O.O.."},
        {"187 Spacefiller", 27, 28, 187, 73, 72, "..........................."},
    };
    ASSERT_EQ(std::size(rows), CreatureCatalogue.size());
    EXPECT_EQ(CreatureIndex, 0) << "the chooser starts on the NW Glider";

    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        const Creature& creature = CreatureCatalogue[k];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(creature.Name, row.name);
        EXPECT_EQ(creature.Width, row.width);
        EXPECT_EQ(creature.Height, row.height);
        EXPECT_EQ(WorldSize - creature.Width, row.largestLeft);
        EXPECT_EQ(WorldSize - creature.Height, row.largestTop);

        int live = 0;
        for (int j = 0; j < MaxCreatureHeight; ++j) {
            const std::string_view line = creature.Picture[static_cast<std::size_t>(j)];
            EXPECT_EQ(line.size(), j < creature.Height ? static_cast<std::size_t>(creature.Width) : 0U) << "row " << j;
            EXPECT_EQ(line.find_first_not_of("O."), std::string_view::npos) << "row " << j;
        }
        for (int i = -1; i <= creature.Width; ++i) {
            for (int j = -1; j <= creature.Height; ++j) {
                const bool inside = i >= 0 && i < creature.Width && j >= 0 && j < creature.Height;
                if (!inside) {
                    EXPECT_FALSE(creature.IsLive(i, j)) << i << "," << j;
                } else if (creature.IsLive(i, j)) {
                    ++live;
                }
            }
        }
        EXPECT_EQ(live, row.liveCells);

        std::string top;
        for (int i = 0; i < creature.Width; ++i) {
            top += creature.IsLive(i, 0) ? 'O' : '.';
        }
        EXPECT_EQ(top, row.topRow);
    }
}

TEST(CreaturesTest, ChooserTextNamesACreatureOnlyWhenItMatchesExactly)
{
    for (int index = 0; index < CreatureCount; ++index) {
        EXPECT_EQ(CreatureIndexForText(CreatureCatalogue[static_cast<std::size_t>(index)].Name), index);
    }
    const struct {
        const char* text;
    } others[] = {{""},   {"nw glider"}, {"NW Glider "}, {" NW Glider"},
                  {"NW"}, {"Glider"},    {"187"},        {"187 Spacefiller!"}};
    for (const auto& other : others) {
        EXPECT_EQ(CreatureIndexForText(other.text), -1) << '"' << other.text << '"';
    }
}

TEST(CreaturesTest, StampPutsThePictureOnTheBoardAsItLooks)
{
    struct Case {
        int index;
        int left, top;
        CellSet cells; // written out by hand from the pictures
    };
    const Case cases[] = {
        {4, 0, 0, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 2}, {0, 4}, {0, 5}, {1, 5}, {0, 6}}},
        {6, 40, 60, {{41, 60}, {40, 61}, {41, 61}, {42, 61}, {40, 62}}},
        {1, 97, 0, {{97, 0}, {98, 0}, {99, 0}, {99, 1}, {98, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CreatureCatalogue[static_cast<std::size_t>(c.index)].Name);
        World world{};
        ASSERT_TRUE(StampPattern(world, CreatureCatalogue[static_cast<std::size_t>(c.index)], c.left, c.top, 51));
        EXPECT_EQ(LiveCells(world, 51), c.cells);
    }
}

TEST(CreaturesTest, EachGliderHeadsForItsCornerAlsoAcrossTheEdges)
{
    struct Case {
        int index;
        const char* picture[3];
        int dx, dy; // one cell every four generations
        int left, top;
    };
    const Case cases[] = {
        {0, {"OOO", "O..", ".O."}, -1, -1, 10, 10}, {1, {"OOO", "..O", ".O."}, 1, -1, 10, 10},
        {2, {".O.", "..O", "OOO"}, 1, 1, 10, 10},   {3, {".O.", "O..", "OOO"}, -1, 1, 10, 10},
        {0, {"OOO", "O..", ".O."}, -1, -1, 0, 0},   {1, {"OOO", "..O", ".O."}, 1, -1, 97, 0},
        {2, {".O.", "..O", "OOO"}, 1, 1, 97, 97},   {3, {".O.", "O..", "OOO"}, -1, 1, 0, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CreatureCatalogue[static_cast<std::size_t>(c.index)].Name << " from "
                                        << c.left << "," << c.top);
        TestBoard board;
        ASSERT_TRUE(StampPattern(board.current, CreatureCatalogue[static_cast<std::size_t>(c.index)], c.left, c.top,
                                 board.Live()));
        board.next = board.current;
        ASSERT_EQ(board.LiveCells(), PictureCells(c.picture, c.left, c.top));
        ExpectTravels(board, c.picture, c.left, c.top, c.dx, c.dy, 3);
    }
}

TEST(CreaturesTest, StampWritesItsWholeRectangleOnlyWhereItFits)
{
    struct Case {
        const char* name;
        int index, x, y;
        bool fits;
    };
    std::vector<Case> cases = {
        {"no creature selected", -1, 10, 10, false},
        {"one past the last creature", 11, 10, 10, false},
        {"smallest index", INT_MIN, 10, 10, false},
        {"negative column", 0, -1, 10, false},
        {"negative row", 0, 10, -1, false},
        {"far left", 10, INT_MIN, 0, false},
        {"far right, where x + w overflows", 0, INT_MAX, 0, false},
        {"far down, where y + h overflows", 10, 0, INT_MAX, false},
        {"top-left corner", 10, 0, 0, true},
    };
    // Every creature at its largest fitting corner, and one cell beyond.
    for (int index = 0; index < CreatureCount; ++index) {
        const Creature& creature = CreatureCatalogue[static_cast<std::size_t>(index)];
        const int right = WorldSize - creature.Width;
        const int bottom = WorldSize - creature.Height;
        cases.push_back({"largest corner", index, right, bottom, true});
        cases.push_back({"one column beyond", index, right + 1, bottom, false});
        cases.push_back({"one row beyond", index, right, bottom + 1, false});
        cases.push_back({"beyond both", index, right + 1, bottom + 1, false});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": creature " << c.index << " at " << c.x << "," << c.y);
        ClearWorldState();
        CurrentWorld = Background();
        NextWorld[4][4] = 7;
        const World before = CurrentWorld;
        const World next = NextWorld;

        ASSERT_EQ(StampCreature(c.index, c.x, c.y), c.fits);

        EXPECT_EQ(NextWorld, next);
        if (!c.fits) {
            EXPECT_EQ(CurrentWorld, before);
            continue;
        }
        const Creature& creature = CreatureCatalogue[static_cast<std::size_t>(c.index)];
        int cleared = 0;
        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                const int i = x - c.x;
                const int j = y - c.y;
                const bool inside = i >= 0 && i < creature.Width && j >= 0 && j < creature.Height;
                CellValue expected = before[x][y];
                if (inside) {
                    expected = creature.IsLive(i, j) ? LiveValue() : 0;
                    cleared += expected == 0 && before[x][y] != 0 ? 1 : 0;
                }
                ASSERT_EQ(CurrentWorld[x][y], expected) << "cell " << x << "," << y;
            }
        }
        EXPECT_GT(cleared, 0) << "the background under the creature's dead cells was not all dead";
    }
}

TEST(CreaturesTest, ToggleSwitchesLiveOffAndEverythingElseOn)
{
    struct Case {
        const char* name;
        CellValue before, after;
    };
    const Case cases[] = {
        {"live", 51, 0},
        {"dead", 0, 51},
        {"fading, oldest", 1, 51},
        {"fading, freshest", 50, 51},
        {"live under a longer tail", 52, 51},
        {"negative", -5, 51},
        {"smallest", INT_MIN, 51},
        {"largest", INT_MAX, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world = Background();
        world[37][62] = c.before;
        World expected = world;
        expected[37][62] = c.after;

        EXPECT_TRUE(ToggleCell(world, 37, 62, 51));

        EXPECT_EQ(world, expected);
    }
}

TEST(CreaturesTest, ToggleOffTheBoardWritesNothing)
{
    const std::pair<int, int> presses[] = {{-1, 0},  {0, -1},   {100, 0},     {0, 100},     {100, 100},
                                           {-1, -1}, {99, 100}, {INT_MIN, 5}, {5, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& [x, y] : presses) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        World world = Background();
        const World before = world;

        EXPECT_FALSE(ToggleCell(world, x, y, 51));

        EXPECT_EQ(world, before);
    }
}

TEST(CreaturesTest, EditedCellsCountDownFromTheirCommittedValue)
{
    struct Case {
        const char* name;
        CellValue committed;
        void (*edit)();
        CellValue afterEdit, afterStep;
    };
    // (21, 21) lies under a dead cell of a NW glider stamped at (20, 20), with
    // five live neighbours, so nothing is born there.
    const Case cases[] = {
        {"a live cell switched off fades from the tail", 51, [] { ToggleCell(21, 21); }, 0, 50},
        {"a lone cell switched on dies at the next step", 0, [] { ToggleCell(21, 21); }, 51, 50},
        {"a fading cell switched on and off goes on counting", 12,
         [] {
             ToggleCell(21, 21);
             ToggleCell(21, 21);
         },
         0, 11},
        {"a fading cell cleared by a stamp goes on counting", 30, [] { StampCreature(0, 20, 20); }, 0, 29},
        {"a live cell cleared by a stamp fades from the tail", 51, [] { StampCreature(0, 20, 20); }, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorldState();
        CurrentWorld[21][21] = NextWorld[21][21] = c.committed;

        c.edit();
        ASSERT_EQ(CurrentWorld[21][21], c.afterEdit);
        ASSERT_EQ(NextWorld[21][21], c.committed);

        Generations(1);
        EXPECT_EQ(CurrentWorld[21][21], c.afterStep);
    }
}

} // namespace
